/*
 * Checks the bytes of a GEDCOM 7.0 file against rules held in tables and returns the violations
 * found. Tables::Load must have filled the tables first, as the payload, cardinality and tag rules
 * are looked up there. Check builds a Checker for one run: it splits the bytes into lines, hangs
 * them in a tree of Node by level, then walks the tree from the records down. The walk carries the
 * type URI of each structure, since the meaning of a tag depends on what it stands under.
 * Violations gather in one list, so a bad line or structure does not stop the run.
 */
#include "gedcom7_checker/checker.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace norv::gedcom7 {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Prefix = "https://gedcom.io/terms/v7/";

// A URI outside the prefix comes back whole, so messages and TagOf can pass in whatever the tables
// hold.
std::string Short(const std::string& uri) {
  return uri.compare(0, Prefix.size(), Prefix) == 0 ? uri.substr(Prefix.size()) : uri;
}

// The flag is cleared on failure and never set to true, so one flag can serve several reads in a
// row and still tell whether one of them failed.
std::vector<std::vector<std::string>> ReadTsv(const fs::path& file, bool* ok) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(file);
  if (!in) {
    *ok = false;
    return rows;
  }
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    // With CRLF files getline leaves the CR in the last cell, where it would spoil comparisons
    // with tags and URIs.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> cells;
    std::size_t start = 0;
    // Empty cells are kept, also at the end: "a", tab, "b", tab gives three cells, the last one
    // empty. Callers rely on the position of a cell, so blanks may not be dropped.
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// The first character must be a capital letter; digits and underscores may follow. A leading
// underscore is left to IsExtTag, so a tag cannot pass both tests.
bool IsStdTag(std::string_view t) {
  if (t.empty() || t[0] < 'A' || t[0] > 'Z') return false;
  return std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}
// An underscore alone is too short; at least one more character has to follow it.
bool IsExtTag(std::string_view t) {
  if (t.size() < 2 || t[0] != '_') return false;
  return std::all_of(t.begin() + 1, t.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}
// Empty text is no number. Callers that go on to std::stoi limit the length themselves, as this
// sets no upper bound.
bool IsDigits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// "@" 1*tagchar "@".
bool IsXref(std::string_view t) {
  // The size test comes first, so that "@" and "@@" fail and the range between the two signs holds
  // at least one character.
  if (t.size() < 3 || t.front() != '@' || t.back() != '@') return false;
  return std::all_of(t.begin() + 1, t.end() - 1, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// ---------------------------------------------------------------------------------
// Dates, written from the grammar of the standard.

const std::vector<std::string>& MonthsOf(const std::string& calendar) {
  // Order matters here: OneDate uses the position of a month in this list as its index into the
  // table of month lengths.
  static const std::vector<std::string> gregorian = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static const std::vector<std::string> french = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
                                                  "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};
  static const std::vector<std::string> hebrew = {"TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS",
                                                  "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};
  static const std::vector<std::string> none;
  if (calendar == "FRENCH_R") return french;
  if (calendar == "HEBREW") return hebrew;
  if (calendar == "GREGORIAN" || calendar == "JULIAN") return gregorian;
  return none;
}

// Keywords of date phrases cannot be months. Without this, a calendar whose months are unknown
// would accept "TO" as a month, since it has the form of a standard tag.
bool Restricted(const std::string& w) {
  static const std::set<std::string> words = {"FROM", "TO", "BET", "AND", "BEF", "AFT", "ABT", "CAL", "EST"};
  return words.count(w) != 0;
}

// date = [calendar D] [[day D] month D] year [D epoch], words already split.
bool OneDate(std::vector<std::string> w) {
  // No words means no date; this is what turns down "FROM" with nothing after it, or "BET AND
  // 1900" with an empty first half.
  if (w.empty()) return false;
  std::string calendar = "GREGORIAN";
  // Checks the words after the calendar from the end backwards: epoch, year, month, day. It takes
  // its own copy because it drops the epoch once that is checked.
  auto rest = [&](std::vector<std::string> v, const std::string& cal) {
    // Strip an epoch at the end.
    if (v.size() >= 2 && !IsDigits(v.back())) {
      // A last word that is not a number can only be an epoch here, as the year must be digits.
      // "44 BCE" loses BCE and leaves the year 44; BCE fits just the Gregorian and Julian
      // calendars, while an extension tag fits any calendar.
      const std::string& e = v.back();
      const bool bce = e == "BCE" && (cal == "GREGORIAN" || cal == "JULIAN");
      if (!bce && !IsExtTag(e)) return false;
      v.pop_back();
    }
    if (v.empty() || v.size() > 3 || !IsDigits(v.back())) return false;
    if (v.size() >= 2) {
      const std::string& m = v[v.size() - 2];
      if (Restricted(m)) return false;
      const auto& months = MonthsOf(cal);
      const bool known = cal == "GREGORIAN" || cal == "JULIAN" || cal == "FRENCH_R" || cal == "HEBREW";
      // A known calendar must find the month in its list. For an extension calendar the month
      // names are unknown, so the form of a tag is enough.
      const bool ok = IsExtTag(m) || (known ? std::find(months.begin(), months.end(), m) != months.end()
                                            : IsStdTag(m));
      if (!ok) return false;
      if (v.size() == 3) {
        // At most three digits, which also keeps std::stoi within range.
        if (!IsDigits(v[0]) || v[0].size() > 3) return false;
        const int day = std::stoi(v[0]);
        // The general limit for a day, kept for the French and Hebrew calendars, extension
        // calendars and extension months, for which no month lengths are held.
        int most = 36;
        if (cal == "GREGORIAN" || cal == "JULIAN") {
          // February has 29 because the year is not looked at: "29 FEB 1900" passes, while "30 FEB
          // 2000" finds index 1, gets the limit 29 and fails.
          static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
          const auto at = std::find(months.begin(), months.end(), m);
          if (at != months.end()) most = days[at - months.begin()];
        }
        if (day < 1 || day > most) return false;
      }
    }
    return true;
  };
  const std::string& first = w[0];
  if (first == "GREGORIAN" || first == "JULIAN" || first == "FRENCH_R" || first == "HEBREW") {
    return rest({w.begin() + 1, w.end()}, first);
  }
  // A leading extension tag may be a calendar or a month, so both readings are tried. "_M 5 BCE"
  // fails with _M as calendar, since BCE does not belong to it, and then passes as month _M of the
  // year 5 BCE in the Gregorian calendar.
  if (IsExtTag(first) && w.size() >= 2 && rest({w.begin() + 1, w.end()}, first)) return true;
  return rest(w, calendar);
}

// Words are parted by exactly one blank. Empty text succeeds with no words, and the caller decides
// whether that is allowed.
bool Split(std::string_view text, std::vector<std::string>& words) {
  words.clear();
  if (text.empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sp = text.find(' ', start);
    std::string w(text.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start));
    if (w.empty()) return false;  // two blanks, or one at either end
    words.push_back(w);
    if (sp == std::string_view::npos) return true;
    start = sp + 1;
  }
}

// Period admits the FROM and TO forms or nothing; Exact admits a plain day, month and year; Value
// admits the period forms, ranges, approximations and plain dates.
enum class DateType { Value, Exact, Period };

// Splits the text and passes the date parts of a phrase to OneDate. Empty text is good for Value
// and Period but fails Exact, which needs three words.
bool DateOk(std::string_view text, DateType type) {
  std::vector<std::string> w;
  if (!Split(text, w)) return false;
  if (type == DateType::Exact) {
    if (w.size() != 3 || !IsDigits(w[0]) || !IsDigits(w[2])) return false;
    // OneDate alone would also take an extension tag as month, or a calendar followed by month and
    // year. The search in the Gregorian list rules those out.
    return OneDate(w) && std::find(MonthsOf("GREGORIAN").begin(), MonthsOf("GREGORIAN").end(), w[1]) !=
                             MonthsOf("GREGORIAN").end();
  }
  if (w.empty()) return true;
  auto from = [&](std::size_t i) { return std::vector<std::string>(w.begin() + static_cast<long>(i), w.end()); };
  // Looks for the joining word after the head word and leaves both out: "BET 1900 AND 1910" gives
  // {1900} and {1910}. It returns false when the joint is absent; an empty half is caught later by
  // OneDate.
  auto splitAt = [&](const std::string& joint, std::vector<std::string>& a, std::vector<std::string>& b) {
    auto it = std::find(w.begin() + 1, w.end(), joint);
    if (it == w.end()) return false;
    a.assign(w.begin() + 1, it);
    b.assign(it + 1, w.end());
    return true;
  };
  const std::string& head = w[0];
  std::vector<std::string> a, b;
  if (head == "FROM") {
    // The end of a period is optional, so without TO all the words after FROM must form one date.
    // For BET the second date is required.
    if (splitAt("TO", a, b)) return OneDate(a) && OneDate(b);
    return OneDate(from(1));
  }
  if (head == "TO") return OneDate(from(1));
  // What follows this point is a range, an approximation or a plain date, none of which is a
  // period.
  if (type == DateType::Period) return false;
  if (head == "BET") return splitAt("AND", a, b) && OneDate(a) && OneDate(b);
  if (head == "AFT" || head == "BEF" || head == "ABT" || head == "CAL" || head == "EST") return OneDate(from(1));
  return OneDate(w);
}

// The units run from years down to days, each at most once and parted by a single blank, after an
// optional "<" or ">" and a blank. "> 8y 3d" passes, "3d 8y" does not, and an empty age is
// accepted.
bool AgeOk(std::string_view text) {
  static const std::regex age(R"(^((<|>) )?(([0-9]+y( [0-9]+m)?( [0-9]+w)?( [0-9]+d)?)|([0-9]+m( [0-9]+w)?( [0-9]+d)?)|([0-9]+w( [0-9]+d)?)|([0-9]+d))$)");
  return text.empty() || std::regex_match(text.begin(), text.end(), age);
}

// Hours may have one digit, minutes need two, and a fraction needs seconds before it: "9:05" and
// "23:59:30.5Z" pass, "24:00" and "9:5" do not.
bool TimeOk(std::string_view text) {
  static const std::regex time(R"(^([0-9]|[01][0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9](\.[0-9]+)?)?Z?$)");
  return std::regex_match(text.begin(), text.end(), time);
}

// ---------------------------------------------------------------------------------
// Lines and structures

struct Node {
  int Line = 0;
  int Level = 0;
  std::string Xref;
  std::string Tag;
  // Text with its CONT lines already joined by newlines and a leading "@@" reduced to "@". A
  // pointer keeps its enclosing signs, as the keys of xrefs_ have them too.
  std::string Payload;
  bool HasPayload = false;
  // Set from the raw value, before "@@" is reduced; afterwards, text such as "@A@" could not be
  // told from a pointer by its payload.
  bool Pointer = false;
  std::vector<std::unique_ptr<Node>> Sub;
  Node* Parent = nullptr;
};

// The length of the UTF-8 sequence at p and its code point; 0 when it is no UTF-8.
int Utf8At(std::string_view s, std::size_t p, std::uint32_t& cp) {
  // Precondition: p lies inside s.
  const auto b = static_cast<unsigned char>(s[p]);
  int n;
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0) { n = 2; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { n = 3; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { n = 4; cp = b & 0x07; }
  else return 0;
  // A sequence cut off by the end of the text must be refused before its following bytes are read.
  if (p + static_cast<std::size_t>(n) > s.size()) return 0;
  for (int k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[p + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The smallest code point that needs n bytes, indexed by n. The bytes C0 80 decode to 0 with n =
  // 2, which is below 0x80, so this overlong form is refused.
  static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF) return 0;
  return n;
}

// Surrogates are listed here because Utf8At decodes them like other three-byte sequences.
bool Banned(std::uint32_t cp) {
  return (cp <= 0x08) || cp == 0x0B || cp == 0x0C || (cp >= 0x0E && cp <= 0x1F) || cp == 0x7F ||
         (cp >= 0x80 && cp <= 0x9F) || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF;
}

// Holds the state of one run: the record tree, the cross-references and the violations. The tables
// are kept by reference and must outlive the checker.
class Checker {
 public:
  Checker(const Tables& t) : t_(t) {}

  // Parsing must be finished before the records are checked, since a pointer may name a record
  // that comes later. The result is moved out, so a Checker serves for one call.
  std::vector<Violation> Run(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    ParseLines(bytes);
    CheckRecords();
    return std::move(out_);
  }

 private:
  void Add(int line, std::string message) { out_.push_back({line, std::move(message)}); }

  // CR, LF and CRLF all end a line. A terminator at the very end opens no further line, so it does
  // not count as an empty one, whereas two in a row do.
  void ParseLines(std::string_view s) {
    // Entry i is the open node of level i, and nullptr marks a CONT line, which can have nothing
    // beneath it.
    std::vector<Node*> stack;  // the open node of each level
    int lineNo = 0;
    std::size_t p = 0;
    while (p < s.size()) {
      std::size_t e = p;
      while (e < s.size() && s[e] != '\r' && s[e] != '\n') ++e;
      const std::string_view line = s.substr(p, e - p);
      if (e < s.size() && s[e] == '\r' && e + 1 < s.size() && s[e + 1] == '\n') ++e;
      p = e + 1;
      ++lineNo;
      ParseLine(line, lineNo, stack);
    }
  }

  void ParseLine(std::string_view line, int no, std::vector<Node*>& stack) {
    // The whole line is decoded before it is parsed. A bad sequence has no known length to step
    // over, so the line is given up with a single violation.
    for (std::size_t i = 0; i < line.size();) {
      std::uint32_t cp;
      const int n = Utf8At(line, i, cp);
      if (n == 0) {
        Add(no, "not UTF-8");
        return;
      }
      if (Banned(cp) && cp != '\t') {
        Add(no, "banned character U+" + std::to_string(cp));
        return;
      }
      i += static_cast<std::size_t>(n);
    }
    if (line.empty()) {
      Add(no, "empty line");
      return;
    }
    std::size_t sp = line.find(' ');
    const std::string_view level = line.substr(0, sp);
    // "0" is a level but "01" is not. When there is no blank, the whole line is taken as the
    // level, so a lone number goes on to be reported as lacking a tag.
    if (!IsDigits(level) || (level.size() > 1 && level[0] == '0')) {
      Add(no, "no level");
      return;
    }
    if (sp == std::string_view::npos) {
      Add(no, "no tag");
      return;
    }
    const int lv = level.size() > 6 ? 1000000 : std::stoi(std::string(level));
    auto node = std::make_unique<Node>();
    node->Line = no;
    node->Level = lv;
    std::string_view rest = line.substr(sp + 1);
    // Between level and tag, a leading @ can only start a cross-reference. A malformed one is
    // reported but kept, so that the tag and value after it are still checked.
    if (!rest.empty() && rest[0] == '@') {
      const std::size_t end = rest.find(' ');
      const std::string_view xref = rest.substr(0, end);
      if (!IsXref(xref) || xref == "@VOID@") Add(no, "bad cross-reference " + std::string(xref));
      node->Xref = std::string(xref);
      if (end == std::string_view::npos) {
        Add(no, "no tag");
        return;
      }
      rest = rest.substr(end + 1);
    }
    const std::size_t tagEnd = rest.find(' ');
    node->Tag = std::string(rest.substr(0, tagEnd));
    if (!IsStdTag(node->Tag) && !IsExtTag(node->Tag)) Add(no, "bad tag '" + node->Tag + "'");
    if (tagEnd != std::string_view::npos) {
      std::string_view value = rest.substr(tagEnd + 1);
      if (value.empty()) {
        Add(no, "a blank after the tag but no value");
      } else if (value[0] == '@') {
        // A doubled @ stands for one at the start of the text: "@@home" is stored as "@home". This
        // test has to come before the pointer test.
        if (value.size() >= 2 && value[1] == '@') {
          node->Payload = std::string(value.substr(1));
        } else if (IsXref(value)) {
          node->Pointer = true;
          node->Payload = std::string(value);
        } else {
          Add(no, "a value beginning with one @ that is no pointer: " + std::string(value));
          node->Payload = std::string(value);
        }
      } else {
        node->Payload = std::string(value);
      }
      node->HasPayload = true;
    }
    // The stack size is the deepest level allowed now. After a line of level 1 it is 2, so level 2
    // may follow and level 3 may not.
    if (lv > static_cast<int>(stack.size())) {
      Add(no, "level " + std::to_string(lv) + " after level " + std::to_string(static_cast<int>(stack.size()) - 1));
      return;
    }
    // Closes the nodes at this level and deeper, which leaves the parent, if there is one, on top.
    stack.resize(static_cast<std::size_t>(lv));
    Node* parent = lv == 0 ? nullptr : stack.back();
    // The line is dropped, but a nullptr takes its place so that lines nested beneath it are
    // reported the same way instead of being attached elsewhere.
    if (lv > 0 && !parent) {
      Add(no, "a line under CONT");
      stack.push_back(nullptr);
      return;
    }
    if (node->Tag == "CONT") {
      if (lv == 0) {
        Add(no, "CONT at level 0");
        return;
      }
      if (!node->Xref.empty()) Add(no, "CONT with a cross-reference");
      if (parent->Pointer) Add(no, "CONT of a pointer");
      // The newline is added even when the CONT line has no value, so blank lines within the text
      // survive. The node itself is not kept in the tree.
      parent->Payload += "\n" + node->Payload;
      parent->HasPayload = true;
      stack.push_back(nullptr);  // nothing goes under a CONT
      return;
    }
    // Taken before the move below empties the unique_ptr.
    Node* raw = node.get();
    if (lv == 0) {
      records_.push_back(std::move(node));
    } else {
      raw->Parent = parent;
      parent->Sub.push_back(std::move(node));
    }
    stack.push_back(raw);
  }

  // Works in two passes: the first gathers the cross-references with the types of their records,
  // the second checks payloads and structures, where pointers are looked up among them.
  void CheckRecords() {
    if (records_.empty()) {
      Add(0, "no records");
      return;
    }
    if (records_.front()->Tag != "HEAD") Add(records_.front()->Line, "the first record is not HEAD");
    if (records_.back()->Tag != "TRLR") Add(records_.back()->Line, "the last record is not TRLR");
    int heads = 0, trailers = 0;
    for (const auto& r : records_) {
      heads += r->Tag == "HEAD";
      trailers += r->Tag == "TRLR";
      if (!r->Xref.empty()) {
        // Records are listed in the tables under an empty superstructure. A tag without a type
        // there is stored under the tag itself, so pointers to it still find a record. On a
        // duplicate, emplace keeps the first entry.
        const std::string type = t_.TypeOf("", r->Tag);
        if (!xrefs_.emplace(r->Xref, type.empty() ? r->Tag : type).second)
          Add(r->Line, "cross-reference " + r->Xref + " used twice");
      }
    }
    if (heads != 1) Add(0, std::to_string(heads) + " HEAD records");
    if (trailers != 1) Add(0, std::to_string(trailers) + " TRLR records");
    for (const auto& r : records_) {
      if (IsExtTag(r->Tag)) continue;  // an extension record: its own definition rules
      const std::string type = t_.TypeOf("", r->Tag);
      if (type.empty() || r->Tag == "CONT") {
        Add(r->Line, "unknown record " + r->Tag);
        continue;
      }
      if ((r->Tag == "HEAD" || r->Tag == "TRLR") && !r->Xref.empty())
        Add(r->Line, r->Tag + " with a cross-reference");
      CheckPayload(*r, type);
      CheckStructure(*r, type);
    }
    CheckHead(*records_.front());
  }

  // Looks for the version under HEAD.GEDC. "7.0" and "7.0.14" match, "7.1" and "5.5.1" do not.
  void CheckHead(const Node& head) {
    if (head.Tag != "HEAD") return;
    const Node* gedc = nullptr;
    for (const auto& s : head.Sub)
      if (s->Tag == "GEDC") gedc = s.get();
    if (!gedc) return;  // its absence is reported with the cardinalities
    for (const auto& s : gedc->Sub) {
      if (s->Tag != "VERS") continue;
      static const std::regex v7(R"(^7\.0(\.[0-9]+)?$)");
      if (!std::regex_match(s->Payload, v7)) Add(s->Line, "GEDC.VERS is '" + s->Payload + "', not 7.0");
    }
  }

  // Checks the children of a node, going down by recursion, and then how many there are of each
  // type. The type must be the one found for this node under its own parent.
  void CheckStructure(const Node& n, const std::string& type) {
    const auto* allowed = t_.Substructures(type);
    std::map<std::string, int> counts;
    for (const auto& s : n.Sub) {
      if (!s->Xref.empty()) Add(s->Line, "a substructure with a cross-reference");
      // An extension substructure is skipped with everything beneath it, as the tables hold no
      // rules for it.
      if (IsExtTag(s->Tag)) continue;
      const std::string sub = t_.TypeOf(type, s->Tag);
      if (sub.empty()) {
        std::string why = s->Tag == "CONC" ? " (7.0 continues lines with CONT only)"
                          : s->Tag == "CHAR" ? " (7.0 is UTF-8, with no CHAR line)"
                                             : "";
        Add(s->Line, s->Tag + " not allowed in " + Short(type) + why);
        continue;
      }
      // Counted by type and not by tag, because the cardinalities are keyed by type.
      ++counts[sub];
      CheckPayload(*s, sub);
      CheckStructure(*s, sub);
    }
    if (!allowed) return;
    // Goes over the allowed types rather than those found, so that a required substructure that is
    // absent altogether is noticed.
    for (const auto& [sub, card] : *allowed) {
      const int c = counts.count(sub) ? counts[sub] : 0;
      if (c < card.Min) Add(n.Line, Short(type) + " lacks its " + t_.TagOf(sub));
      if (!card.Many && c > 1) Add(n.Line, Short(type) + " has " + std::to_string(c) + " " + t_.TagOf(sub) + ", at most 1");
    }
  }

  // Picks the rule by the payload type in the tables. A type missing there is not checked, and a
  // payload type without a branch below accepts any text that is not a pointer.
  void CheckPayload(const Node& n, const std::string& type) {
    std::string payload;
    if (!t_.PayloadOf(type, payload)) return;
    const std::string& v = n.Payload;
    auto bad = [&](const std::string& what) {
      Add(n.Line, n.Tag + " payload '" + v + "' is not " + what);
    };
    if (payload.empty()) {
      if (n.HasPayload && !v.empty()) bad("empty (the structure has no payload)");
      return;
    }
    if (payload.size() > 2 && payload[0] == '@' && payload[1] == '<') {
      // The table writes a pointer as "@<", the record type and ">@". Four characters in all are
      // cut, so "@<T>@" with length 5 leaves "T".
      const std::string target = payload.substr(2, payload.size() - 4);
      if (!n.Pointer) {
        bad("a pointer");
        return;
      }
      // The null pointer names no record, so it fits whatever target type is asked for.
      if (v == "@VOID@") return;
      auto it = xrefs_.find(v);
      if (it == xrefs_.end())
        Add(n.Line, n.Tag + " points to " + v + ", which no record has");
      else if (it->second != target)
        Add(n.Line, n.Tag + " points to " + v + ", a " + Short(it->second) + ", not a " + Short(target));
      return;
    }
    if (n.Pointer) {
      bad("text (it is a pointer)");
      return;
    }
    if (payload == "Y|<NULL>") {
      if (!v.empty() && v != "Y") bad("Y or empty");
    } else if (payload == "http://www.w3.org/2001/XMLSchema#nonNegativeInteger") {
      if (!IsDigits(v)) bad("a number");
    } else if (payload == "http://www.w3.org/2001/XMLSchema#Language") {
      static const std::regex lang(R"(^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$)");
      if (!std::regex_match(v, lang)) bad("a language tag");
    } else if (payload == "http://www.w3.org/ns/dcat#mediaType") {
      static const std::regex media(R"(^[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]*/[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]*(\s*;.*)?$)");
      if (!std::regex_match(v, media)) bad("a media type");
    } else if (payload == "http://www.w3.org/2001/XMLSchema#anyURI") {
      if (v.empty() || v.find(' ') != std::string::npos) bad("a URI");
    } else if (payload == "https://gedcom.io/terms/v7/type-Age") {
      if (!AgeOk(v)) bad("an age");
    } else if (payload == "https://gedcom.io/terms/v7/type-Date") {
      if (!DateOk(v, DateType::Value)) bad("a date");
    } else if (payload == "https://gedcom.io/terms/v7/type-Date#exact") {
      if (!DateOk(v, DateType::Exact)) bad("an exact date");
    } else if (payload == "https://gedcom.io/terms/v7/type-Date#period") {
      if (!DateOk(v, DateType::Period)) bad("a date period");
    } else if (payload == "https://gedcom.io/terms/v7/type-Time") {
      if (!TimeOk(v)) bad("a time");
    } else if (payload == "https://gedcom.io/terms/v7/type-Enum") {
      const auto* tags = t_.EnumTags(type);
      // Extension tags are accepted in place of listed values. The set may be null when the tables
      // have no enumeration for the type.
      if (!IsExtTag(v) && !(tags && tags->count(v))) bad("one of its enumeration");
    } else if (payload == "https://gedcom.io/terms/v7/type-List#Enum") {
      const auto* tags = t_.EnumTags(type);
      std::stringstream items(v);
      // Blanks around an item are ignored, so "A, B" is read as A and B. Each item that fails gets
      // its own violation.
      for (std::string item; std::getline(items, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!IsExtTag(item) && !(tags && tags->count(item))) bad("a list of its enumeration");
      }
    } else if (payload == "https://gedcom.io/terms/v7/type-Name") {
      const auto slashes = std::count(v.begin(), v.end(), '/');
      if (v.find('\t') != std::string::npos || v.find('\n') != std::string::npos || (slashes != 0 && slashes != 2))
        bad("a personal name");
    } else if (payload == "https://gedcom.io/terms/v7/type-FilePath") {
      if (v.empty() || v.find('\\') != std::string::npos || v.find('\n') != std::string::npos)
        bad("a file path");
    } else if (payload == "https://gedcom.io/terms/v7/type-TagDef") {
      const std::size_t sp = v.find(' ');
      // Needs an extension tag, a blank and at least one character after it.
      if (sp == std::string::npos || !IsExtTag(v.substr(0, sp)) || sp + 1 >= v.size()) bad("a tag definition");
    } else if (payload == "https://gedcom.io/terms/v7/type-Latitude") {
      static const std::regex lat(R"(^[NS](90|[0-8]?[0-9])(\.[0-9]+)?$)");
      if (!std::regex_match(v, lat)) bad("a latitude");
    } else if (payload == "https://gedcom.io/terms/v7/type-Longitude") {
      static const std::regex lon(R"(^[EW](180|1[0-7][0-9]|0?[0-9]?[0-9])(\.[0-9]+)?$)");
      if (!std::regex_match(v, lon)) bad("a longitude");
    }
    // Text, lists of text and the special types: any text.
  }

  const Tables& t_;
  std::vector<Violation> out_;
  std::vector<std::unique_ptr<Node>> records_;
  std::map<std::string, std::string> xrefs_;  // xref -> record type
};

}  // namespace

// Reads the five tables and builds the lookups from them. On an unreadable file it returns false
// before a map is touched; rows with too few cells are skipped. The error pointer may be null.
bool Tables::Load(const fs::path& dir, std::string* error) {
  bool ok = true;
  auto subs = ReadTsv(dir / "substructures.tsv", &ok);
  auto cards = ReadTsv(dir / "cardinalities.tsv", &ok);
  auto payloads = ReadTsv(dir / "payloads.tsv", &ok);
  auto enums = ReadTsv(dir / "enumerations.tsv", &ok);
  auto sets = ReadTsv(dir / "enumerationsets.tsv", &ok);
  if (!ok) {
    if (error) *error = "the tables of " + dir.string() + " cannot be read";
    return false;
  }
  for (const auto& r : subs) {
    if (r.size() < 3) continue;
    types_[{r[0], r[1]}] = r[2];
    // One type can occur under several superstructures; emplace keeps the first tag met for it.
    tags_.emplace(r[2], r[1]);
  }
  for (const auto& r : cards) {
    if (r.size() < 3) continue;
    Card c;
    // The second character is the minimum and an M means no upper limit: "{1:1}" gives Min 1 and
    // Many false, "{0:M}" gives Min 0 and Many true.
    c.Min = r[2].size() > 1 && r[2][1] == '1' ? 1 : 0;
    c.Many = r[2].find('M') != std::string::npos;
    cards_[r[0]][r[1]] = c;
  }
  for (const auto& r : payloads) payloads_[r[0]] = r.size() > 1 ? r[1] : "";
  // Values are grouped by set first, so that each type can then take over the whole set it names.
  // TagOf looks in tags_, which is why the substructures are handled before this.
  std::map<std::string, std::set<std::string>> setValues;
  for (const auto& r : sets)
    if (r.size() >= 2) setValues[r[0]].insert(r[1]);
  for (const auto& r : enums) {
    if (r.size() < 2) continue;
    for (const std::string& value : setValues[r[1]]) enums_[r[0]].insert(TagOf(value));
  }
  return true;
}

// An empty result means the tag is not allowed under this superstructure; an empty superstructure
// asks for a record.
std::string Tables::TypeOf(const std::string& super, const std::string& tag) const {
  auto it = types_.find({super, tag});
  return it == types_.end() ? std::string() : it->second;
}

const std::map<std::string, Tables::Card>* Tables::Substructures(const std::string& super) const {
  auto it = cards_.find(super);
  return it == cards_.end() ? nullptr : &it->second;
}

bool Tables::PayloadOf(const std::string& type, std::string& payload) const {
  auto it = payloads_.find(type);
  if (it == payloads_.end()) return false;
  payload = it->second;
  return true;
}

const std::set<std::string>* Tables::EnumTags(const std::string& type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

// Turns a type URI into the tag written in a file. For enumeration values the part after the last
// hyphen counts: both "enum-A-B" and "enum-B" give "B". Other types use the tag seen in the
// substructure table, and the same hyphen rule serves as fallback. With no hyphen, npos + 1 wraps
// to 0 and the whole name is kept.
std::string Tables::TagOf(const std::string& type) const {
  std::string s = Short(type);
  if (s.rfind("enum-", 0) == 0) {
    s = s.substr(5);
    return s.substr(s.find_last_of('-') + 1);
  }
  if (auto it = tags_.find(type); it != tags_.end()) return it->second;
  return s.substr(s.find_last_of('-') + 1);
}

namespace {
// Without NORV_SHARED_DATA_DIR at build time the tables stay empty and loaded stays false, so
// callers should ask SharedTablesLoaded before relying on SharedTables.
struct Shared {
  Tables tables;
  bool loaded = false;
  Shared() {
#ifdef NORV_SHARED_DATA_DIR
    loaded = tables.Load(fs::path(NORV_SHARED_DATA_DIR) / "gedcom7" / "extracted", nullptr);
#endif
  }
};
const Shared& TheShared() {
  // Loaded on first use and then kept to the end of the program, so references to its tables
  // remain valid between calls.
  static const Shared s;
  return s;
}
}  // namespace

const Tables& SharedTables() { return TheShared().tables; }
bool SharedTablesLoaded() { return TheShared().loaded; }

std::vector<Violation> Check(std::string_view bytes, const Tables& tables) {
  return Checker(tables).Run(bytes);
}

// Lists at most the given number of violations and then how many were left out: with 12 violations
// and a limit of 10, ten lines and "... 2 more". An empty list gives an empty string.
std::string Describe(const std::vector<Violation>& violations, std::size_t most) {
  std::string out;
  for (std::size_t i = 0; i < violations.size() && i < most; ++i)
    out += "line " + std::to_string(violations[i].Line) + ": " + violations[i].Message + "\n";
  if (violations.size() > most) out += "... " + std::to_string(violations.size() - most) + " more\n";
  return out;
}

}  // namespace norv::gedcom7
