#pragma once
// The extras store: what a family file's records have no field for, kept beside the
// record store so that nothing read from another program is lost. Per person and per
// relationship: GEDCOM structures in the order they were read, the originals of values
// that had to change to fit a field, and the true (Unicode) text of fields whose
// Windows-1252 bytes are only a stand-in. For the file: its top-level records (sources,
// repositories, media, unreferenced notes, submitters, vendor records) by key.
//
// All text here is UTF-8. Pointers to persons and relationships are record numbers, so
// that deleting, merging and renumbering keep them right; pointers to the file's own
// records are their keys.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"
#include "core/watch.h"

namespace norv {

// What a line's payload points to.
enum class ExtraPointer : std::uint8_t {
  None,          // Value is the payload text
  Person,        // Number is a PersonNo
  Relationship,  // Number is a RelNo
  Record,        // Key names a file-level record of ExtrasStore::FileRecords
  Void,          // a pointer to nothing (GEDCOM 7 @VOID@)
};

// Lines nest at most this deep below a record's own line (GEDCOM's levels end at 99); every
// walk over them recurses, and the family file's reader refuses deeper ones.
inline constexpr int MaxExtraDepth = 100;

// One GEDCOM line with its sub-lines. A file-level record keeps its own cross-reference
// (without the @ signs) in Key, its tag in Tag and its payload in Value.
struct ExtraLine {
  std::string Tag;
  std::string Value;
  ExtraPointer Pointer = ExtraPointer::None;
  std::uint16_t Number = 0;
  std::string Key;
  std::vector<ExtraLine> Sub;

  friend bool operator==(const ExtraLine&, const ExtraLine&) = default;
};

// Field numbers as find and the GEDCOM import address them: person fields 1 to 33 and
// the person's notes 34, relationship fields 41 to 52 and the relationship's notes 53.
inline constexpr int PersonNotesField = 34;
inline constexpr int RelationshipFieldBase = 40;
inline constexpr int RelationshipNotesField = 53;

// A field's value as it was when an original or a true text was taken.
struct FieldValue {
  int Field = 0;
  std::string Value;  // the field's text (UTF-8) as the working copy holds it
  friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

// A line the import mapped into fields in a way that changed it (a date the stored form
// cannot hold, a cut text, a name with text after the family name). It counts only while
// every field of Fields still holds the value it got; an edit of one of them wins.
struct FieldOriginal {
  std::vector<FieldValue> Fields;
  ExtraLine Line;
  friend bool operator==(const FieldOriginal&, const FieldOriginal&) = default;
};

// The true text of a field whose Windows-1252 value is a stand-in for it. It counts only
// while the field still holds StandIn.
struct TrueText {
  int Field = 0;
  std::string StandIn;  // Windows-1252 bytes
  std::string Text;     // UTF-8, NFC
  friend bool operator==(const TrueText&, const TrueText&) = default;
};

struct RecordExtras {
  std::vector<ExtraLine> Facts;  // in the order they were read
  std::vector<FieldOriginal> Originals;
  std::vector<TrueText> Texts;

  bool Empty() const { return Facts.empty() && Originals.empty() && Texts.empty(); }
  friend bool operator==(const RecordExtras&, const RecordExtras&) = default;
};

class ExtrasStore {
 public:
  ExtrasStore() = default;
  // Not copied by accident (a family's extras can be large); moved as a whole.
  ExtrasStore(const ExtrasStore&) = delete;
  ExtrasStore& operator=(const ExtrasStore&) = delete;
  // A store keeps its own watcher when another is moved into it (and tells it that
  // everything was replaced).
  ExtrasStore(ExtrasStore&& other) noexcept;
  ExtrasStore& operator=(ExtrasStore&& other) noexcept;

  // Who is told before a record's extras or the file records change (nullptr: nobody).
  void Watch(ChangeWatcher* watcher) { watcher_ = watcher; }

  // nullptr when the record has no extras.
  const RecordExtras* Person(PersonNo n) const { return Find(persons_, n); }
  const RecordExtras* Relationship(RelNo n) const { return Find(relationships_, n); }
  // The extras of a record, created empty when there are none.
  RecordExtras& EditPerson(PersonNo n) { return Edit(persons_, n); }
  RecordExtras& EditRelationship(RelNo n) { return Edit(relationships_, n); }
  // Replaces (an empty value: removes) the extras of a record, as an undo puts them back.
  void SetPerson(PersonNo n, RecordExtras extras) { Set(persons_, n, std::move(extras)); }
  void SetRelationship(RelNo n, RecordExtras extras) { Set(relationships_, n, std::move(extras)); }

  // A deleted record: its extras go, and so does every line (with its sub-lines) anywhere
  // in the store that points to it.
  void RemovePerson(PersonNo n);
  void RemoveRelationship(RelNo n);
  // New numbers for persons and relationships (0: the record is gone, its pointers go).
  // Returns how many lines were dropped because they pointed to a record that is gone
  // (a line with its sub-lines counts once).
  std::size_t Renumber(const std::function<PersonNo(PersonNo)>& person,
                       const std::function<RelNo(RelNo)>& relationship);

  // Takes in the extras of a family merged into this one (an import read into a store of
  // its own): each of other's records goes to the number person(n) or relationship(n)
  // gives it here, after what that record has here already, and its pointers follow (0:
  // the record was not taken; its extras and the lines pointing to it go). other's file
  // records come after this store's; one whose key is taken here gets a new key (the key
  // with "_2", "_3" ... added) and other's lines that point to it follow.
  void Merge(ExtrasStore&& other, const std::function<PersonNo(PersonNo)>& person,
             const std::function<RelNo(RelNo)>& relationship);

  // The file's top-level records, in the order they were read. Read them here; change
  // them through EditFileRecords, which tells the watcher first.
  const std::vector<ExtraLine>& FileRecords() const { return files_; }
  std::vector<ExtraLine>& EditFileRecords();
  const ExtraLine* FileRecord(std::string_view key) const;

  // Numbers of the records that have extras, ascending.
  std::vector<PersonNo> PersonsWithExtras() const;
  std::vector<RelNo> RelationshipsWithExtras() const;

  bool Empty() const;
  void Clear();

  // The same extras for the same records (records without extras count as absent).
  friend bool operator==(const ExtrasStore& a, const ExtrasStore& b);

 private:
  using Table = std::vector<std::unique_ptr<RecordExtras>>;
  static const RecordExtras* Find(const Table& t, unsigned n) {
    return n < t.size() ? t[n].get() : nullptr;
  }
  RecordExtras& Edit(Table& t, unsigned n);
  void Set(Table& t, unsigned n, RecordExtras extras);
  // Tells the watcher that record n of table t is about to change.
  void Touch(const Table& t, unsigned n) const;
  // Drops every line whose pointer test says so, in records and file records alike.
  void DropPointers(const std::function<bool(const ExtraLine&)>& gone);

  std::vector<ExtraLine> files_;
  Table persons_;
  Table relationships_;
  ChangeWatcher* watcher_ = nullptr;
};

struct PersonBuffer;
struct RelationshipBuffer;

// Drops a record's originals and true texts that no longer count: a field of theirs holds
// another value now (an edit wins). value(field) gives the field's text as the originals
// hold it, bytes(field) the Windows-1252 bytes that its record holds (what a true text's
// stand-in is compared with); nullptr for a field number the record does not have (what
// names such a field is kept). Without bytes, value serves for both.
void DropStale(RecordExtras& extras, const std::function<const std::string*(int field)>& value,
               const std::function<const std::string*(int field)>& bytes = {});
// The same against the fields of a person or relationship as they are about to be stored.
void DropStale(RecordExtras& extras, const PersonBuffer& person);
void DropStale(RecordExtras& extras, const RelationshipBuffer& relationship);

// The true text of a field when it has one that still counts, else nullptr.
const std::string* TrueTextOf(const RecordExtras* extras, int field, std::string_view fieldValue);

}  // namespace norv
