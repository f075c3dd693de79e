/*
 * Turns a file's bytes into a flat list of tag paths with values, and counts how many entries of
 * one list another also holds. FactsOf settles the character set, brings the text to UTF-8 in NFC
 * and builds a tree of nodes under each level-0 line. The Collector is made after the whole tree
 * stands, because a pointer may name a record further down the file. Its walk yields the facts in
 * file order; Compare sorts copies of two such lists and matches them in one pass.
 */
#include "gedcom_facts/facts.h"

#include <iconv.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace norv::gedcom_facts {

namespace {

// Each continuation byte carries six bits and the lead byte the rest. U+0141 gives 0xC0 | 5 =
// 0xC5, then 0x80 | 1 = 0x81.
void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Looks at the shape of lead and continuation bytes. Windows-1252 text fails quickly: 0xE9
// followed by a space announces three bytes, but 0x20 is no continuation byte. Empty input passes.
bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray continuation byte gives n = 0, which would keep the loop from moving on; a sequence
    // cut off by the end is refused before its bytes are read.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The bytes 0x80 to 0x9F of Windows-1252 (the rest is Latin-1); undefined ones as U+FFFD.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

std::string FromCp1252(std::string_view s) {
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    PutUtf8(out, c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : char32_t{c});
  }
  return out;
}

// Through iconv; a sequence it cannot convert becomes U+FFFD.
std::string Iconv(std::string_view s, const char* from, std::size_t unit) {
  iconv_t cd = iconv_open("UTF-8", from);
  // iconv_open answers -1 for a conversion it does not have; the text is then read as
  // Windows-1252.
  if (cd == reinterpret_cast<iconv_t>(-1)) return FromCp1252(s);
  std::string out;
  std::string in(s);
  char* ip = in.data();
  std::size_t il = in.size();
  std::array<char, 4096> buf;
  while (il > 0) {
    char* op = buf.data();
    std::size_t ol = buf.size();
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf.data(), static_cast<std::size_t>(op - buf.data()));
    // E2BIG only says that buf is full, and the next turn goes on where ip stands. Other errors
    // leave ip at the sequence that stopped it, so one unit is skipped: two bytes for UTF-16,
    // which keeps the rest aligned. The min stops il from wrapping when a single odd byte is left.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      const std::size_t skip = std::min(unit, il);
      ip += skip;
      il -= skip;
      out += "\xEF\xBF\xBD";
    }
  }
  iconv_close(cd);
  return out;
}

// ANSEL (Z39.47): the special letters and signs, and the combining marks, which come before
// their letter.
char32_t AnselSpecial(unsigned char c) {
  static const std::unordered_map<unsigned char, char32_t> table = {
      {0xA1, 0x0141}, {0xA2, 0x00D8}, {0xA3, 0x0110}, {0xA4, 0x00DE}, {0xA5, 0x00C6},
      {0xA6, 0x0152}, {0xA7, 0x02B9}, {0xA8, 0x00B7}, {0xA9, 0x266D}, {0xAA, 0x00AE},
      {0xAB, 0x00B1}, {0xAC, 0x01A0}, {0xAD, 0x01AF}, {0xAE, 0x02BC}, {0xB0, 0x02BB},
      {0xB1, 0x0142}, {0xB2, 0x00F8}, {0xB3, 0x0111}, {0xB4, 0x00FE}, {0xB5, 0x00E6},
      {0xB6, 0x0153}, {0xB7, 0x02BA}, {0xB8, 0x0131}, {0xB9, 0x00A3}, {0xBA, 0x00F0},
      {0xBC, 0x01A1}, {0xBD, 0x01B0}, {0xBE, 0x25A1}, {0xBF, 0x25A0}, {0xC0, 0x00B0},
      {0xC1, 0x2113}, {0xC2, 0x2117}, {0xC3, 0x00A9}, {0xC4, 0x266F}, {0xC5, 0x00BF},
      {0xC6, 0x00A1}, {0xC7, 0x00DF}, {0xC8, 0x20AC}, {0xCD, 0x0065}, {0xCE, 0x006F},
      {0xCF, 0x00DF},
  };
  auto it = table.find(c);
  return it == table.end() ? 0xFFFD : it->second;
}

char32_t AnselMark(unsigned char c) {
  static constexpr std::array<char32_t, 31> marks = {
      0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A,
      0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310, 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333,
      0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23, 0xFFFD, 0xFFFD, 0x0313};
  // The caller must have checked that c lies in 0xE0 to 0xFE, the 31 entries of the table; nothing
  // is checked here.
  return marks[c - 0xE0];
}

// ANSEL writes a mark before its letter and Unicode after it, so marks wait until the next other
// character is out. 0xE2 followed by 'e' becomes 'e' and U+0301, which Nfc later joins into
// U+00E9.
std::string FromAnsel(std::string_view s) {
  std::string out;
  std::u32string marks;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0xE0 && c <= 0xFE) {
      marks += AnselMark(c);
      continue;
    }
    char32_t cp = c < 0x80 ? char32_t{c} : AnselSpecial(c);
    // Marks still waiting at a line end are written before the break, so that they cannot land on
    // the first character of the next line.
    if (c == '\r' || c == '\n') {
      for (char32_t m : marks) PutUtf8(out, m);
      marks.clear();
    }
    PutUtf8(out, cp);
    for (char32_t m : marks) PutUtf8(out, m);
    marks.clear();
  }
  return out;
}

// Makes a letter with a separate mark and its single-character form compare equal. Text comes back
// unchanged when it is already normalized or when ICU reports a failure.
std::string Nfc(const std::string& s) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return s;
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  if (nfc->isNormalized(u, status)) return s;
  status = U_ZERO_ERROR;
  icu::UnicodeString n = nfc->normalize(u, status);
  if (U_FAILURE(status)) return s;
  std::string out;
  n.toUTF8String(out);
  return out;
}

// Changes ASCII letters only, so the bytes of multi-byte characters stay as they are.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// The CHAR value of the header, upper case, or "".
std::string CharOf(std::string_view bytes) {
  // Looks for the header line within the first mebibyte only, which bounds the search in a file
  // without line breaks or level-0 lines.
  const std::size_t n = std::min<std::size_t>(bytes.size(), 1 << 20);
  for (std::size_t at = 0; at < n;) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    if (at != 0 && line.size() > 1 && line[0] == '0' && line[1] == ' ') break;  // past HEAD
    // For "1 CHAR ansel" the value starts at offset 6 as " ansel", is trimmed and returned as
    // "ANSEL". More than seven characters are needed, so a bare "1 CHAR" is passed over.
    if (line.size() > 7 && line.substr(0, 2) == "1 " && Upper(line.substr(2, 4)) == "CHAR") {
      std::string_view v = line.substr(6);
      while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
      while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
      return Upper(v);
    }
    at = end + 1;
  }
  return "";
}

// Byte order marks decide first, then the zero byte beside the opening "0" of an unmarked UTF-16
// file. These come before CharOf, which can read the header only where its letters are single
// bytes.
std::string Decode(std::string_view b) {
  auto starts = [&](std::string_view p) { return b.substr(0, p.size()) == p; };
  if (starts("\xEF\xBB\xBF")) return std::string(b.substr(3));
  if (starts("\xFF\xFE")) return Iconv(b.substr(2), "UTF-16LE", 2);
  if (starts("\xFE\xFF")) return Iconv(b.substr(2), "UTF-16BE", 2);
  if (b.size() >= 2 && b[0] == '0' && b[1] == '\0') return Iconv(b, "UTF-16LE", 2);
  if (b.size() >= 2 && b[0] == '\0' && b[1] == '0') return Iconv(b, "UTF-16BE", 2);
  const std::string cs = CharOf(b);
  if (cs == "ANSEL") return FromAnsel(b);
  if (cs == "IBMPC" || cs == "IBM PC" || cs == "CP437" || cs == "DOS") return Iconv(b, "IBM437", 1);
  if (cs == "MACINTOSH" || cs == "MACROMAN") return Iconv(b, "MACINTOSH", 1);
  if (cs == "UTF-8" || cs == "UTF8" || cs == "UNICODE") return std::string(b);
  if (cs.empty() && ValidUtf8(b)) return std::string(b);
  // Reached by header values not matched above, and by files without one whose bytes are not
  // UTF-8.
  return FromCp1252(b);
}

struct Line {
  int Level = 0;
  std::string Xref, Tag, Value;
};

// Level, cross-reference, tag and value; false for a line that is none.
bool Parse(std::string_view t, Line& l) {
  while (!t.empty() && (t[0] == ' ' || t[0] == '\t')) t.remove_prefix(1);
  std::size_t p = 0;
  // The level is capped at 999, so a long run of digits cannot overflow the int.
  int level = 0;
  while (p < t.size() && t[p] >= '0' && t[p] <= '9') level = std::min(level * 10 + (t[p++] - '0'), 999);
  if (p == 0 || p >= t.size() || t[p] != ' ') return false;
  while (p < t.size() && t[p] == ' ') ++p;
  l.Level = level;
  // The caller reuses one Line for the whole file; without this a record's cross-reference would
  // stay on the lines after it.
  l.Xref.clear();
  if (p < t.size() && t[p] == '@') {
    const std::size_t close = t.find('@', p + 1);
    if (close == std::string_view::npos) return false;
    l.Xref = std::string(t.substr(p + 1, close - p - 1));
    p = close + 1;
    while (p < t.size() && t[p] == ' ') ++p;
  }
  const std::size_t end = std::min(t.find(' ', p), t.size());
  if (end == p) return false;
  l.Tag = std::string(t.substr(p, end - p));
  // Just one space is taken as the separator; further spaces belong to the value. "0 @I1@ INDI"
  // gives Xref "I1", Tag "INDI" and an empty value.
  l.Value = end < t.size() ? std::string(t.substr(end + 1)) : std::string();
  return true;
}

bool Bookkeeping(const std::string& tag) {
  return tag == "CHAN" || tag == "_UID" || tag == "UID" || tag == "RIN";
}

struct Node {
  Line L;
  std::vector<Node> Sub;
};

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string Unescape(const std::string& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    out += v[i];
    if (v[i] == '@' && i + 1 < v.size() && v[i + 1] == '@') ++i;
  }
  return out;
}

class Collector {
 public:
  // Numbers the records by tag, so the third INDI becomes "INDI#3". Records without a
  // cross-reference count too, and of two records with the same one the first is kept. A pointer
  // therefore matches across files only while its target keeps its place among the records of its
  // tag.
  explicit Collector(const std::vector<Node>& records) {
    std::unordered_map<std::string, int> count;
    for (const Node& r : records) {
      const int n = ++count[r.L.Tag];
      if (!r.L.Xref.empty()) targets_.emplace(r.L.Xref, r.L.Tag + "#" + std::to_string(n));
    }
  }
  void Add(const Node& n, const std::string& parent, std::vector<Fact>& out) const {
    // Returning here drops the lines below the tag as well.
    if (Bookkeeping(n.L.Tag)) return;
    const std::string path = parent.empty() ? n.L.Tag : parent + "." + n.L.Tag;
    std::string value = n.L.Value;
    for (const Node& s : n.Sub) {
      if (s.L.Tag == "CONT") value += "\n" + s.L.Value;
      if (s.L.Tag == "CONC") value += s.L.Value;
    }
    // Trimmed after joining, so a space before a CONC piece survives: "Jim " and "Hale" give "Jim
    // Hale".
    out.push_back({path, Resolve(TrimRight(value))});
    for (const Node& s : n.Sub)
      if (s.L.Tag != "CONT" && s.L.Tag != "CONC") Add(s, path, out);
  }

 private:
  std::string Resolve(const std::string& v) const {
    // A pointer has exactly two "@", at its ends. "@@" at the start is an escaped sign and "@#"
    // opens a calendar escape, so both are left as text.
    if (v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '@' && v[1] != '#' &&
        v.find('@', 1) == v.size() - 1) {
      const std::string key = v.substr(1, v.size() - 2);
      if (key == "VOID") return "@VOID@";
      auto it = targets_.find(key);
      // Pointers without a target become the same text, whatever name they used.
      return it == targets_.end() ? "@?@" : "@" + it->second + "@";
    }
    return Unescape(v);
  }
  std::unordered_map<std::string, std::string> targets_;
};

}  // namespace

std::vector<Fact> FactsOf(std::string_view bytes) {
  const std::string text = Nfc(Decode(bytes));
  std::vector<Node> records;
  std::vector<Node*> open;
  std::size_t at = 0;
  Line l;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string_view raw(text.data() + at, end - at);
    at = end + 1;
    if (!Parse(raw, l)) continue;
    if (l.Level == 0) {
      records.push_back({l, {}});
      open.assign(1, &records.back());
      continue;
    }
    // Lines before the first level-0 line have no record to belong to.
    if (open.empty()) continue;
    while (open.size() > 1 && open.back()->L.Level >= l.Level) open.pop_back();
    // The loop above has closed everything as deep as this line, so open holds only its ancestors.
    // The push may move the parent's earlier children, but no pointer to them is left in open. A
    // level that skips a step hangs under the nearest shallower line.
    Node* parent = open.back();
    parent->Sub.push_back({l, {}});
    open.push_back(&parent->Sub.back());
  }
  // Pointers held as node addresses above are not used from here on.
  Collector c(records);
  std::vector<Fact> out;
  for (const Node& r : records) {
    if (r.L.Tag == "HEAD" || r.L.Tag == "TRLR") continue;
    c.Add(r, "", out);
  }
  return out;
}

// Each fact of the other file can be used once. With x, x, y against x, y the first x and y are
// kept and the second x is lost, 2 of 3.
Comparison Compare(const std::vector<Fact>& original, const std::vector<Fact>& other) {
  std::vector<Fact> a = original, b = other;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  Comparison c;
  c.Facts = a.size();
  std::map<std::string, std::size_t> examples;
  std::size_t j = 0;
  for (const Fact& f : a) {
    while (j < b.size() && b[j] < f) ++j;
    if (j < b.size() && b[j] == f) {
      ++c.Kept;
      ++j;
      continue;
    }
    ++c.LostByPath[f.Path];
    // Every loss is counted, but only the first three of a path, in sorted order, are kept as
    // examples.
    if (examples[f.Path]++ < 3) c.LostExamples.push_back(f);
  }
  return c;
}

}  // namespace norv::gedcom_facts
