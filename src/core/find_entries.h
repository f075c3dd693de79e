#pragma once
// The one list of found records that find, the find list and several reports share: its
// entries, their three sort keys for each sort order, and the sort.
//
// An entry keeps copies of its key texts in storage the list owns, so that an edit or a
// delete while the list is shown cannot leave it pointing at freed record bytes; sorting
// and display use the texts as they were at the time of the find.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/options.h"
#include "core/types.h"

namespace norv {

struct RecordExtras;

// The type of an entry: a person, a marriage listed under one partner, or the event of a
// place or source find.
enum EventCode : std::uint8_t {
  ecPerson = 0,
  ecMarriageHusband = 1,  // a relationship, listed under its husband
  ecMarriageWife = 2,     // a relationship, listed under its wife
  ecBirth = 3,
  ecDeath = 4,
  ecBurial = 5,
  ecChristening = 6,
  ecMarriage = 7,  // of a relationship
  ecDivorce = 8,   // of a relationship
};

// True for the types whose number is a relationship.
inline bool IsRelationshipEntry(int type) { return type == 1 || type == 2 || type == 7 || type == 8; }

// FindSortOrder: the order of the last find or report run. It decides the keys and how
// key1 is compared.
enum FindSortOrder : int {
  soFamilyName = 1,
  soFirstName = 2,
  soDateOfBirth = 3,
  soBirthday = 4,  // key1 is the BirthdayKey, a number
  soDateOfDeath = 5,
  soDateOfMarriage = 6,
  soLastNameOnly = 7,  // the family summary report
  soPlaceThenDate = 8,
  soDateThenPlace = 9,
  soPlaceThenFamilyName = 10,
  soFamilyNameThenPlace = 11,
  soUnsorted = 999,
};

// One entry: 16 bytes, its key texts apart in the list's text blocks.
struct FindEntry {
  std::uint32_t Keys = 0;    // where the three key texts lie, one after the other
  std::uint32_t Prefix = 0;  // key1's first four bytes big-endian; the number for order 4
  std::uint16_t Number = 0;  // a PersonNo or a RelNo (reports may keep other small numbers)
  std::uint8_t Type = 0;     // EventCode
  std::uint8_t Length1 = 0, Length2 = 0, Length3 = 0;
};
static_assert(sizeof(FindEntry) == 16);

class FindEntryList {
 public:
  static constexpr std::uint32_t EntriesPerBlock = 4096;

  FindEntryList() = default;
  FindEntryList(const FindEntryList&) = delete;
  FindEntryList& operator=(const FindEntryList&) = delete;

  std::uint32_t Count() const { return count_; }

  // ClearFindEntries: the count becomes 0; with release the memory goes back too,
  // without it the blocks are kept for the next fill.
  void Clear(bool release);

  // AddFindEntry with the keys given (each cut at 255 bytes, never inside a character). With numericKey1 key1 is
  // that number (the birthday order) and has no text. False only when memory ran out.
  bool Add(std::uint16_t number, std::uint8_t type, std::string_view key1, std::string_view key2,
           std::string_view key3);
  bool AddNumbered(std::uint16_t number, std::uint8_t type, std::uint32_t numericKey1,
                   std::string_view key2, std::string_view key3);

  // Entry n, 1 <= n <= Count().
  const FindEntry& At(std::uint32_t n) const { return Slot(n); }
  std::string_view Key1(std::uint32_t n) const { return KeyText(Slot(n), 0); }
  std::string_view Key2(std::uint32_t n) const { return KeyText(Slot(n), 1); }
  std::string_view Key3(std::uint32_t n) const { return KeyText(Slot(n), 2); }
  std::string_view Key(const FindEntry& e, int k) const { return KeyText(e, k); }

  // Sets the number or the type of entry n (reports that keep their own numbers).
  void SetNumber(std::uint32_t n, std::uint16_t number) { Slot(n).Number = number; }
  void SetType(std::uint32_t n, std::uint8_t type) { Slot(n).Type = type; }

  // The entry comparison: c < 0 when a sorts before b. Order 4 compares key1 as numbers.
  int Compare(const FindEntry& a, const FindEntry& b, int sortOrder) const;

  // SortFindEntries: entries 1 to count (at most Count()) in place; nothing below 2.
  void Sort(std::uint32_t count, int sortOrder);

  // Bytes held: entry blocks and text blocks (for the memory figures).
  std::size_t MemoryBytes() const;

 private:
  static constexpr std::uint32_t TextBlockBytes = 1u << 16;
  using EntryBlock = std::unique_ptr<FindEntry[]>;
  using TextBlock = std::unique_ptr<char[]>;

  FindEntry& Slot(std::uint32_t n) const {
    const std::uint32_t i = n - 1;
    return entryBlocks_[i / EntriesPerBlock][i % EntriesPerBlock];
  }
  std::string_view KeyText(const FindEntry& e, int k) const;
  bool Append(std::uint16_t number, std::uint8_t type, std::uint32_t prefix, bool numeric,
              std::string_view key1, std::string_view key2, std::string_view key3);
  // Puts entries 1..order.size() into the order given: position k takes the entry that
  // stood at order[k] + 1.
  void Permute(const std::vector<std::uint32_t>& order);
  void PermuteInPlace(const std::vector<std::uint32_t>& order);

  std::vector<EntryBlock> entryBlocks_;
  std::vector<TextBlock> textBlocks_;
  std::uint32_t count_ = 0;
  std::uint32_t textUsed_ = 0;  // bytes used in the last text block in use
  std::uint32_t textBlock_ = 0; // index of the text block being filled
};

// The comparison of key texts: byte by byte as unsigned codes, the first difference
// deciding; when one text begins the other, the shorter sorts first. Dates (in their
// stored form) compare so.
int CompareKeyText(std::string_view a, std::string_view b);
// Names, places and sources compare by the collation of the user's locale (core/unicode.h:
// "Łukasz" with the L, "Šebesta" with the S), texts the collation finds equal by their
// bytes.
int CollateKeyText(std::string_view a, std::string_view b);
// True when key k (0 to 2) of a sort order is a name, a place or a source.
bool IsCollatedKey(int sortOrder, int k);

// The current entry of a find: what SetKeysAndAdd adds. The caller sets number and type,
// and for the place and source orders the event date and the place or source; for orders
// without a key table (999 ...) the keys it gives are taken as they are.
struct CurrentFindEntry {
  std::uint16_t Number = 0;
  std::uint8_t Type = ecPerson;
  std::string_view EventDate;
  std::string_view PlaceOrSource;
  std::string_view Key1, Key2, Key3;
};

// The texts of a person record that the keys are made of: Last Name, First Name, the
// birth date and the death date (the christening and burial standing in for them under
// the "Show Baptism if Birth is empty" option). UTF-8.
struct PersonKeys {
  std::string_view LastName, FirstName, BirthDate, DeathDate;
};
// Room for the names of PersonKeys that are not the record's own bytes.
struct PersonKeyRoom {
  std::string LastName, FirstName;
};
// Read in place from a packed person record (nullptr: all empty), the names their true
// texts where the person's extras (or nullptr) hold them.
PersonKeys KeysOfRecord(const std::uint8_t* personRecord, const RecordExtras* extras,
                        const Options& options, PersonKeyRoom& room);

// SetKeysAndAdd with the texts already at hand.
bool SetKeysAndAdd(FindEntryList& list, int sortOrder, const CurrentFindEntry& entry,
                   const PersonKeys& keys);

// SetKeysAndAdd: chooses key1 to key3 for the sort order from the packed person record
// (nullptr: a record of empty fields) and its extras and adds the entry. False only when
// memory ran out.
bool SetKeysAndAdd(FindEntryList& list, int sortOrder, const Options& options,
                   const CurrentFindEntry& entry, const std::uint8_t* personRecord,
                   const RecordExtras* extras);

}  // namespace norv
