#pragma once
// A checker of GEDCOM 7.0 files for the tests, built from the machine-readable tables
// published with the standard (which structure may hold which and how often, payload
// types, enumerations), read at run time from the shared folder. It knows nothing of the
// program's own GEDCOM code, so that a fault there cannot hide itself here: its grammar
// of dates, ages and the other payloads is written anew from the standard.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norv::gedcom7 {

struct Violation {
  int Line = 0;  // 1-based; 0 for the file as a whole
  std::string Message;
};

class Tables {
 public:
  // Reads substructures.tsv, cardinalities.tsv, payloads.tsv, enumerations.tsv and
  // enumerationsets.tsv of the folder; false with a message when one is missing.
  bool Load(const std::filesystem::path& extracted, std::string* error);

  // The structure type of a tag under a superstructure type ("" for a record), or "".
  std::string TypeOf(const std::string& super, const std::string& tag) const;
  struct Card {
    int Min = 0;
    bool Many = false;
  };
  // The substructure types a structure type may hold, with their cardinalities.
  const std::map<std::string, Card>* Substructures(const std::string& super) const;
  // The payload type, "" for none; false when the type is unknown.
  bool PayloadOf(const std::string& type, std::string& payload) const;
  // The tags an enumeration-valued structure type allows.
  const std::set<std::string>* EnumTags(const std::string& type) const;
  // The tag a type is written with (the last word of its name where no table gives one).
  std::string TagOf(const std::string& type) const;

 private:
  std::map<std::pair<std::string, std::string>, std::string> types_;
  std::map<std::string, std::map<std::string, Card>> cards_;
  std::map<std::string, std::string> payloads_;
  std::map<std::string, std::set<std::string>> enums_;
  std::map<std::string, std::string> tags_;
};

// The tables of the shared folder, loaded once; the test that calls it is skipped by its
// caller when the folder is missing (Loaded() false).
const Tables& SharedTables();
bool SharedTablesLoaded();

// Every violation of the file's bytes.
std::vector<Violation> Check(std::string_view bytes, const Tables& tables);

// The violations as lines "line N: message", for a test's failure message.
std::string Describe(const std::vector<Violation>& violations, std::size_t most = 20);

}  // namespace norv::gedcom7
