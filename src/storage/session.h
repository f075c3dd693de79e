#pragma once
// The Session: everything program-wide in one object that the program creates once and
// passes by reference; tests make a fresh one per case.
#include <array>
#include <cstdint>
#include <string>

#include "core/find_entries.h"
#include "core/journal.h"
#include "core/state.h"

namespace norv {

inline constexpr int MaxBookmarks = 20;
inline constexpr std::size_t GenHeaderSize = 75;
inline constexpr std::size_t MaxFileNameLength = 79;

// The first 75 bytes of a GEN file, held while a file is open.
struct GenHeader {
  char Kind = 'I';
  std::string Version = "3 ";  // length-prefixed in the file
  std::string Tag = "GENX";    // length-prefixed in the file
  std::array<std::uint8_t, 20> Reserved{};
  PersonNo CurrentPerson = 1;
  RelNo CurrentRelationship = 0;
  std::uint16_t BookmarkCount = 0;
  std::array<PersonNo, MaxBookmarks> Bookmarks{};
};

// A file as this program last read or wrote it, to tell when someone else changed it.
struct FileStamp {
  std::string File;  // empty: no file
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t ModifiedNs = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct Session : CoreState {
  Session() { history.Attach(store, extras); }

  GenHeader header;
  std::string CurrentFileName;  // empty when no file is open
  bool DataChanged = false;
  FileStamp LoadedStamp;        // of the GEN file when it was last read or written here
  std::string LastGedcomFile;   // the GEDCOM file imported last
  // The texts the last GEDCOM export wrote as their Windows-1252 stand-ins (an ANSI or
  // IBM PC export cannot hold them), for the report after it.
  std::size_t ExportStandIns = 0;

  // The family view's position.
  PersonNo CurrentPerson = 0;
  RelNo CurrentRelationship = 0;

  // Hand-over between the main window and its dialogs.
  int EditAction = 0;
  PersonNo ViewPerson = 0;
  RelNo ViewRelationship = 0;
  bool ReloadRequested = false;

  int FindKind = 0;  // kind of the find dialog's last search

  // The find result that find, the find list and several reports share, and the find
  // list window's position in it (kept between showings). FindListCount is what the
  // find list shows; it may be below the entry count (a command that emptied the list).
  FindEntryList FindEntries;
  int FindSortOrder = soUnsorted;
  std::uint32_t FindListCount = 0;
  std::uint32_t FindListCurrent = 0;  // 0: no entry chosen yet
  std::uint32_t FindListTop = 0;      // first entry of the page; 0 is read as 1
  int FindScrollPos = 1;
  // Which kinds the find dialog offers, set by whoever opens it: positions Person,
  // Marriage, Place, Source; '1' offered, a blank not.
  std::string EnabledKinds = "1111";

  // Counts the stores ResetStore has emptied, so that what was remembered about one
  // family (the undo of a mass change) is never applied to another.
  std::uint32_t StoreGeneration = 0;

  // The steps of the open family's changes, for undo and redo (storage/undo.h). Emptied
  // with the store.
  ChangeJournal history;
};

// Back to a new, empty family file: no records, no file, default header.
void ResetStore(Session& s);

}  // namespace norv
