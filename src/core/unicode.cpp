#include "core/unicode.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/codepage.h"

namespace norv {

namespace {

// The code point at text[i] and its length in bytes. A byte that starts no valid
// sequence (a stray continuation, a cut, overlong or surrogate form, a value past
// U+10FFFF) is one character: its Windows-1252 reading.
char32_t Next(std::string_view text, std::size_t i, std::size_t* length) {
  const auto b = static_cast<unsigned char>(text[i]);
  *length = 1;
  if (b < 0x80) return b;
  const std::size_t need = b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
  if (need != 0 && i + need <= text.size()) {
    char32_t cp = b & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
    bool ok = true;
    for (std::size_t k = 1; k < need && ok; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && cp >= least[need] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
      *length = need;
      return cp;
    }
  }
  return Cp1252ToUnicode(b);
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0, n; i < text.size(); i += n)
    if (Next(text, i, &n) >= 0x80 && n == 1) return false;
  return true;
}

icu::UnicodeString ToUnicode(std::string_view text) {
  if (IsValidUtf8(text))
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  icu::UnicodeString out;
  for (std::size_t i = 0, n; i < text.size(); i += n) out.append(static_cast<UChar32>(Next(text, i, &n)));
  return out;
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

const icu::Normalizer2& NfcForm() {
  static const icu::Normalizer2* nfc = [] {
    UErrorCode e = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(e);
  }();
  return *nfc;
}

bool IsMark(UChar32 cp) {
  return (U_GET_GC_MASK(cp) & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_MC_MASK)) != 0;
}

// Cyrillic by the BGN/PCGN rules ("Pushkin", not "Puskin"); every other script by ICU's
// own; then the marks go and Latin letters of their own become ASCII ("L" for "Ł").
constexpr const char* kLatinAsciiId = "NFC; [:Cyrillic:] Russian-Latin/BGN; Any-Latin; Latin-ASCII";

// Transliterators are slow to make: one is made per process and cloned once per thread,
// as a transliterator may not be used by two threads at once.
icu::Transliterator* LatinAsciiTransliterator() {
  static const icu::Transliterator* prototype = []() -> icu::Transliterator* {
    UErrorCode e = U_ZERO_ERROR;
    UParseError pe;
    icu::Transliterator* t = icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8(kLatinAsciiId), UTRANS_FORWARD, pe, e);
    if (U_FAILURE(e)) {
      delete t;
      return nullptr;
    }
    return t;
  }();
  thread_local std::unique_ptr<icu::Transliterator> mine(prototype ? prototype->clone() : nullptr);
  return mine.get();
}

std::string LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string_view full(value);
    const std::string_view locale = full.substr(0, full.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "root";
    return std::string(locale);
  }
  return "root";
}

struct CollatorPrototype {
  const icu::Collator* collator = nullptr;
  std::string locale = "root";
};

const CollatorPrototype& Collation() {
  static const CollatorPrototype made = [] {
    CollatorPrototype p;
    const std::string wanted = LocaleFromEnvironment();
    UErrorCode e = U_ZERO_ERROR;
    icu::Collator* c = icu::Collator::createInstance(
        wanted == "root" ? icu::Locale::getRoot() : icu::Locale::createCanonical(wanted.c_str()), e);
    if (U_FAILURE(e)) {
      delete c;
      e = U_ZERO_ERROR;
      c = icu::Collator::createInstance(icu::Locale::getRoot(), e);
      if (U_FAILURE(e)) {
        delete c;
        return p;
      }
    }
    c->setAttribute(UCOL_CASE_FIRST, UCOL_UPPER_FIRST, e);
    p.collator = c;
    const icu::Locale valid = c->getLocale(ULOC_VALID_LOCALE, e);
    const std::string name = U_SUCCESS(e) ? valid.getName() : "";
    p.locale = name.empty() || name == "root" ? "root" : name;
    return p;
  }();
  return made;
}

icu::Collator* ThreadCollator() {
  thread_local std::unique_ptr<icu::Collator> mine(Collation().collator ? Collation().collator->clone() : nullptr);
  return mine.get();
}

}  // namespace

// Characters below U+0300 neither combine with others nor change under NFC: a text of
// only those is its own NFC, which settles nearly every name and place without ICU.
constexpr char32_t FirstNfcUnstable = 0x300;

// The code point of a valid two-byte sequence at text[i] below U+0300 (lead bytes C2 to
// CB), or 0: the letters of Latin-1 and Latin Extended, read without the general Next.
char32_t LatinPair(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0xC2 || b >= 0xCC || i + 1 >= text.size()) return 0;
  const auto c = static_cast<unsigned char>(text[i + 1]);
  if ((c & 0xC0) != 0x80) return 0;
  return (char32_t{b & 0x1Fu} << 6) | (c & 0x3Fu);
}

bool IsNfc(std::string_view bytes) {
  if (IsAscii(bytes)) return true;
  bool stable = true;
  for (std::size_t i = 0, n; i < bytes.size(); i += n) {
    n = 1;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) continue;
    n = 2;
    if (LatinPair(bytes, i) != 0) continue;
    const char32_t cp = Next(bytes, i, &n);
    if (n == 1) return false;  // not UTF-8
    stable = stable && cp < FirstNfcUnstable;
  }
  if (stable) return true;
  UErrorCode e = U_ZERO_ERROR;
  const bool normalized =
      NfcForm().isNormalizedUTF8(icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size())), e);
  return normalized && U_SUCCESS(e);
}

std::string Nfc(std::string_view utf8) {
  if (IsNfc(utf8)) return std::string(utf8);
  UErrorCode e = U_ZERO_ERROR;
  const icu::UnicodeString n = NfcForm().normalize(ToUnicode(utf8), e);
  return U_SUCCESS(e) ? ToUtf8(n) : ToUtf8(ToUnicode(utf8));
}

namespace {

// The UTF-8 of each Windows-1252 byte from 0x80 up: its length and bytes.
struct Utf8Of {
  std::uint8_t size;
  char bytes[3];
};
const std::array<Utf8Of, 128>& HighBytes() {
  static const std::array<Utf8Of, 128> table = [] {
    std::array<Utf8Of, 128> t{};
    for (unsigned b = 0x80; b < 0x100; ++b) {
      std::string u;
      AppendUtf8(u, Cp1252ToUnicode(static_cast<unsigned char>(b)));
      Utf8Of& e = t[b - 0x80];
      e.size = static_cast<std::uint8_t>(u.size());
      std::memcpy(e.bytes, u.data(), u.size());
    }
    return t;
  }();
  return table;
}

}  // namespace

void AssignFromWindows1252(std::string& to, std::string_view cp1252) {
  const auto& high = HighBytes();
  // A field's text is built on the stack and copied once; notes, which may be long, in
  // the string itself.
  char small[3 * 256];
  const bool inPlace = 3 * cp1252.size() > sizeof small;
  if (inPlace) to.resize(3 * cp1252.size());
  char* const start = inPlace ? to.data() : small;
  char* out = start;
  const char* p = cp1252.data();
  const char* const end = p + cp1252.size();
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if ((w & 0x8080808080808080ULL) == 0) {
        std::memcpy(out, p, 8);
        out += 8;
        p += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80) {
      *out++ = static_cast<char>(b);
    } else {
      const Utf8Of& u = high[b - 0x80];
      std::memcpy(out, u.bytes, 3);
      out += u.size;
    }
  }
  if (inPlace)
    to.resize(static_cast<std::size_t>(out - start));
  else
    to.assign(start, static_cast<std::size_t>(out - start));
}

std::string FromWindows1252(std::string_view cp1252) {
  std::string out;
  if (IsAscii(cp1252))
    out.assign(cp1252);
  else
    AssignFromWindows1252(out, cp1252);
  return out;
}

bool IsUtf8(std::string_view bytes) { return IsValidUtf8(bytes); }

std::string FromWindows1252OrUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  return IsValidUtf8(bytes) ? Nfc(bytes) : FromWindows1252(bytes);
}

bool FitsWindows1252(std::string_view utf8) {
  if (IsAscii(utf8)) return true;
  for (std::size_t i = 0, n; i < utf8.size(); i += n)
    if (UnicodeToCp1252(Next(utf8, i, &n)) < 0) return false;
  return true;
}

std::string ToWindows1252(std::string_view utf8, bool* standIn) {
  std::string out;
  AppendWindows1252(out, utf8, standIn);
  return out;
}

void AppendWindows1252(std::string& out, std::string_view utf8, bool* standIn) {
  if (standIn) *standIn = false;
  if (IsAscii(utf8)) {
    out.append(utf8);
    return;
  }
  // Text of characters below U+0300 is its own NFC: when each of them has a byte (Latin-1
  // letters, as in most names and places), those bytes are the answer. No character
  // takes more bytes than its UTF-8.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* to = out.data() + start;
  std::size_t at = 0;
  while (at < utf8.size()) {
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      *to++ = utf8[at++];
      continue;
    }
    std::size_t n = 2;
    char32_t cp = LatinPair(utf8, at);
    if (cp == 0) cp = Next(utf8, at, &n);
    const int b = cp < FirstNfcUnstable ? UnicodeToCp1252(cp) : -1;
    if (b < 0) break;
    *to++ = static_cast<char>(b);
    at += n;
  }
  if (at == utf8.size()) {
    out.resize(static_cast<std::size_t>(to - out.data()));
    return;
  }
  out.resize(start);
  const std::string text = Nfc(utf8);
  bool fits = true;
  for (std::size_t i = 0, n; i < text.size() && fits; i += n) {
    const int b = UnicodeToCp1252(Next(text, i, &n));
    if (b < 0)
      fits = false;
    else
      out += static_cast<char>(b);
  }
  if (fits) return;
  if (standIn) *standIn = true;
  const std::string latin = LatinAscii(text);
  out.resize(start);
  for (std::size_t i = 0, n; i < latin.size(); i += n) {
    const char32_t cp = Next(latin, i, &n);
    const int b = UnicodeToCp1252(cp);
    if (b >= 0)
      out += static_cast<char>(b);
    else if (!IsMark(static_cast<UChar32>(cp)) && u_charType(static_cast<UChar32>(cp)) != U_FORMAT_CHAR)
      out += '?';  // no Latin form; a mark or a joiner left over adds nothing
  }
}

std::string LatinAscii(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  icu::UnicodeString text = ToUnicode(utf8);
  if (icu::Transliterator* t = LatinAsciiTransliterator()) t->transliterate(text);
  return ToUtf8(text);
}

std::string UpperCase(std::string_view utf8) {
  if (IsAscii(utf8)) {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  icu::UnicodeString text = ToUnicode(utf8);
  text.toUpper(icu::Locale::getRoot());
  return Nfc(ToUtf8(text));
}

std::string FoldCase(std::string_view utf8) {
  if (IsAscii(utf8)) {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icu::UnicodeString text = ToUnicode(utf8);
  text.foldCase(U_FOLD_CASE_DEFAULT);
  // Turkish and Azeri pair dotless ı with I and İ with i; folding for every language at
  // once, all four become i.
  text.findAndReplace(icu::UnicodeString(u"i\u0307"), icu::UnicodeString(u"i"));
  text.findAndReplace(icu::UnicodeString(u"\u0131"), icu::UnicodeString(u"i"));
  return Nfc(ToUtf8(text));
}

namespace {

struct Windows1252Folds {
  std::array<std::string, 256> folded;
  std::array<bool, 256> toAscii{};
};

const Windows1252Folds& Folds() {
  static const Windows1252Folds made = [] {
    Windows1252Folds f;
    for (unsigned b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      f.folded[b] = FoldCase(FromWindows1252(std::string_view(&byte, 1)));
      f.toAscii[b] = b >= 0x80 && std::any_of(f.folded[b].begin(), f.folded[b].end(),
                                              [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
    return f;
  }();
  return made;
}

}  // namespace

void AppendFoldedWindows1252(std::string_view cp1252, std::string& out) {
  const Windows1252Folds& f = Folds();
  for (char c : cp1252) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out += b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : c;
    else
      out += f.folded[b];
  }
}

const std::array<bool, 256>& FoldsToAscii() { return Folds().toAscii; }

std::string CollationKey(std::string_view utf8) {
  icu::Collator* c = ThreadCollator();
  if (!c) return std::string(utf8);
  const icu::UnicodeString text = ToUnicode(utf8);
  std::string key(static_cast<std::size_t>(text.length()) * 4 + 16, '\0');
  auto* data = reinterpret_cast<std::uint8_t*>(key.data());
  std::int32_t n = c->getSortKey(text, data, static_cast<std::int32_t>(key.size()));
  if (n > static_cast<std::int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(n));
    n = c->getSortKey(text, reinterpret_cast<std::uint8_t*>(key.data()), n);
  }
  // The key ends in a zero byte, the only one in it.
  key.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  return key;
}

std::string CollationLocale() { return Collation().locale; }

std::size_t CharacterCount(std::string_view utf8) {
  // Every byte but the continuation bytes starts a character.
  std::size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string_view CutCharacters(std::string_view utf8, std::size_t n) {
  if (utf8.size() <= n) return utf8;  // no more characters than bytes
  std::size_t i = 0, count = 0, base = 0;
  while (i < utf8.size()) {
    std::size_t length;
    const char32_t cp = Next(utf8, i, &length);
    const bool mark = cp >= 0x300 && IsMark(static_cast<UChar32>(cp));
    if (count == n) return utf8.substr(0, mark ? base : i);
    if (!mark) base = i;
    i += length;
    ++count;
  }
  return utf8;
}

}  // namespace norv
