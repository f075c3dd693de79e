#include "core/codepage.h"

#include <array>
#include <cstdint>

namespace norv {

namespace {

// Windows-1252 0x80 to 0x9F; the five undefined bytes stand for the C1 control of the
// same value. Every other byte is its own code point.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Code page 437 0x80 to 0xFF. Below 0x80 the page is taken as ASCII: its picture forms
// of the control bytes do not occur in text files.
constexpr std::array<char32_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The nearest character for one that the other page lacks: accented letters lose the
// accent, typographic marks become their plain forms, box drawing becomes + - |.
// Whatever is not listed here and has no twin becomes "?".
struct Nearest {
  char32_t from;
  char32_t to;
};
constexpr Nearest kNearest[] = {
    // Windows-1252 characters that code page 437 lacks.
    {0x20AC, 'E'}, {0x201A, ','}, {0x201E, '"'}, {0x2026, '.'}, {0x2020, '+'},
    {0x2021, '+'}, {0x02C6, '^'}, {0x2030, '%'}, {0x0160, 'S'}, {0x2039, '<'},
    {0x0152, 'O'}, {0x017D, 'Z'}, {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'},
    {0x201D, '"'}, {0x2022, 0x2219}, {0x2013, '-'}, {0x2014, '-'}, {0x02DC, '~'},
    {0x2122, 'T'}, {0x0161, 's'}, {0x203A, '>'}, {0x0153, 'o'}, {0x017E, 'z'},
    {0x0178, 'Y'}, {0x00A6, '|'}, {0x00A8, '"'}, {0x00A9, 'c'}, {0x00AD, '-'},
    {0x00AE, 'r'}, {0x00AF, '-'}, {0x00B3, '3'}, {0x00B4, '\''}, {0x00B8, ','},
    {0x00B9, '1'}, {0x00C0, 'A'}, {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C3, 'A'},
    {0x00C8, 'E'}, {0x00CA, 'E'}, {0x00CB, 'E'}, {0x00CC, 'I'}, {0x00CD, 'I'},
    {0x00CE, 'I'}, {0x00CF, 'I'}, {0x00D0, 'D'}, {0x00D2, 'O'}, {0x00D3, 'O'},
    {0x00D4, 'O'}, {0x00D5, 'O'}, {0x00D7, 'x'}, {0x00D8, 'O'}, {0x00D9, 'U'},
    {0x00DA, 'U'}, {0x00DB, 'U'}, {0x00DD, 'Y'}, {0x00DE, 'T'}, {0x00E3, 'a'},
    {0x00F0, 'd'}, {0x00F5, 'o'}, {0x00F8, 'o'}, {0x00FD, 'y'}, {0x00FE, 't'},
    // Code page 437 characters that Windows-1252 lacks.
    {0x20A7, 'P'}, {0x2310, 0x00AC}, {0x2591, '#'}, {0x2592, '#'}, {0x2593, '#'},
    {0x2502, '|'}, {0x2551, '|'}, {0x2500, '-'}, {0x2550, '='}, {0x2524, '+'},
    {0x2561, '+'}, {0x2562, '+'}, {0x2556, '+'}, {0x2555, '+'}, {0x2563, '+'},
    {0x2557, '+'}, {0x255D, '+'}, {0x255C, '+'}, {0x255B, '+'}, {0x2510, '+'},
    {0x2514, '+'}, {0x2534, '+'}, {0x252C, '+'}, {0x251C, '+'}, {0x253C, '+'},
    {0x255E, '+'}, {0x255F, '+'}, {0x255A, '+'}, {0x2554, '+'}, {0x2569, '+'},
    {0x2566, '+'}, {0x2560, '+'}, {0x256C, '+'}, {0x2567, '+'}, {0x2568, '+'},
    {0x2564, '+'}, {0x2565, '+'}, {0x2559, '+'}, {0x2558, '+'}, {0x2552, '+'},
    {0x2553, '+'}, {0x256B, '+'}, {0x256A, '+'}, {0x2518, '+'}, {0x250C, '+'},
    {0x2588, '#'}, {0x2584, '#'}, {0x258C, '#'}, {0x2590, '#'}, {0x2580, '#'},
    {0x25A0, '#'}, {0x03B1, 'a'}, {0x0393, 'G'}, {0x03C0, 'p'}, {0x03A3, 'S'},
    {0x03C3, 's'}, {0x03C4, 't'}, {0x03A6, 'F'}, {0x0398, 'T'}, {0x03A9, 'O'},
    {0x03B4, 'd'}, {0x03C6, 'f'}, {0x03B5, 'e'}, {0x2261, '='}, {0x2265, '>'},
    {0x2264, '<'}, {0x2248, '~'}, {0x2219, 0x00B7}, {0x207F, 'n'}, {0x221A, 'v'},
};

constexpr char32_t Cp1252At(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte};
}

constexpr char32_t Cp437At(unsigned char byte) {
  return byte >= 0x80 ? kCp437High[byte - 0x80] : char32_t{byte};
}

// The byte of a code point on the page that `At` describes, or -1.
template <char32_t (*At)(unsigned char)>
constexpr int ByteOf(char32_t cp) {
  for (int b = 0; b < 256; ++b)
    if (At(static_cast<unsigned char>(b)) == cp) return b;
  return -1;
}

constexpr char32_t NearestOf(char32_t cp) {
  for (const Nearest& n : kNearest)
    if (n.from == cp) return n.to;
  return '?';
}

// A byte of one page to the other: its exact twin, else the nearest character.
template <char32_t (*From)(unsigned char), int (*To)(char32_t)>
constexpr std::array<std::uint8_t, 256> BuildTable() {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    char32_t cp = From(static_cast<unsigned char>(b));
    int to = To(cp);
    if (to < 0) to = To(NearestOf(cp));
    if (to < 0) to = '?';
    table[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(to);
  }
  return table;
}

constexpr auto kAnsiToOem = BuildTable<Cp1252At, ByteOf<Cp437At>>();
constexpr auto kOemToAnsi = BuildTable<Cp437At, ByteOf<Cp1252At>>();

void Translate(std::string& text, const std::array<std::uint8_t, 256>& table) {
  for (char& ch : text) ch = static_cast<char>(table[static_cast<unsigned char>(ch)]);
}

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes in a sequence led by `lead`, with the bits of the lead that belong to the value;
// 0 for a byte that cannot lead. Five- and six-byte forms are read whole so that each
// counts as one character (their values lie above U+10FFFF).
constexpr int SequenceLength(unsigned char lead, char32_t* bits) {
  if (lead < 0x80) { *bits = lead; return 1; }
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) { *bits = lead & 0x1F; return 2; }
  if (lead < 0xF0) { *bits = lead & 0x0F; return 3; }
  if (lead < 0xF8) { *bits = lead & 0x07; return 4; }
  if (lead < 0xFC) { *bits = lead & 0x03; return 5; }
  if (lead < 0xFE) { *bits = lead & 0x01; return 6; }
  return 0;
}

constexpr char32_t kMinimumOfLength[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

}  // namespace

void AnsiToOem(std::string& text) { Translate(text, kAnsiToOem); }

void OemToAnsi(std::string& text) { Translate(text, kOemToAnsi); }

char32_t Cp1252ToUnicode(unsigned char byte) { return Cp1252At(byte); }

char32_t Cp437ToUnicode(unsigned char byte) { return Cp437At(byte); }

int UnicodeToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) AppendUtf8(out, Cp1252At(static_cast<unsigned char>(ch)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text, int* unmappable) {
  std::string out;
  out.reserve(text.size());
  int bad = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    int length = SequenceLength(static_cast<unsigned char>(text[i]), &cp);
    int mapped = -1;
    if (length == 0) {
      ++i;  // a stray continuation byte, or 0xFE / 0xFF
    } else {
      std::size_t taken = 1;
      while (taken < static_cast<std::size_t>(length) && i + taken < text.size() &&
             IsContinuation(static_cast<unsigned char>(text[i + taken]))) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
        ++taken;
      }
      i += taken;
      // Truncated, overlong, a surrogate or beyond Unicode: one unmappable character.
      bool valid = taken == static_cast<std::size_t>(length) &&
                   cp >= kMinimumOfLength[length] && cp <= 0x10FFFF &&
                   (cp < 0xD800 || cp > 0xDFFF);
      if (valid) mapped = UnicodeToCp1252(cp);
    }
    if (mapped < 0) {
      out += '?';
      ++bad;
    } else {
      out += static_cast<char>(mapped);
    }
  }
  if (unmappable) *unmappable = bad;
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // A surrogate or a value beyond Unicode has no UTF-8 form: write the replacement mark.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace norv
