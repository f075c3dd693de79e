#include "gedcom/gedcom_lines.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <istream>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/uchar.h>

#include "core/codepage.h"
#include "core/text.h"
#include "core/unicode.h"

namespace norv {

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;
// How far into the file the header's CHAR line is looked for.
constexpr std::size_t MaxHeaderScan = 1024 * 1024;
constexpr char32_t Replacement = 0xFFFD;
// Marks a character that is dropped without trace (zero-width characters).
constexpr char32_t Ignorable = 0xFEFF;

bool IsCombining(char32_t cp) {
  return cp >= 0x0300 && (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

// ANSEL bytes 0x80..0xFF: combining marks at 0xE0..0xFE, special letters and signs
// below. 0 means undefined.
constexpr std::array<char32_t, 128> AnselHigh = [] {
  std::array<char32_t, 128> t{};
  auto set = [&t](unsigned byte, char32_t cp) { t[byte - 0x80] = cp; };
  set(0x88, Ignorable); set(0x89, Ignorable); set(0x8D, Ignorable); set(0x8E, Ignorable);
  set(0xA1, 0x0141); set(0xA2, 0x00D8); set(0xA3, 0x0110); set(0xA4, 0x00DE);
  set(0xA5, 0x00C6); set(0xA6, 0x0152); set(0xA7, 0x02B9); set(0xA8, 0x00B7);
  set(0xA9, 0x266D); set(0xAA, 0x00AE); set(0xAB, 0x00B1); set(0xAC, 0x01A0);
  set(0xAD, 0x01AF); set(0xAE, 0x02BC); set(0xB0, 0x02BB); set(0xB1, 0x0142);
  set(0xB2, 0x00F8); set(0xB3, 0x0111); set(0xB4, 0x00FE); set(0xB5, 0x00E6);
  set(0xB6, 0x0153); set(0xB7, 0x02BA); set(0xB8, 0x0131); set(0xB9, 0x00A3);
  set(0xBA, 0x00F0); set(0xBC, 0x01A1); set(0xBD, 0x01B0); set(0xBE, 0x25A1);
  set(0xBF, 0x25A0); set(0xC0, 0x00B0); set(0xC1, 0x2113); set(0xC2, 0x2117);
  set(0xC3, 0x00A9); set(0xC4, 0x266F); set(0xC5, 0x00BF); set(0xC6, 0x00A1);
  set(0xC7, 0x00DF); set(0xC8, 0x20AC); set(0xCD, 'e'); set(0xCE, 'o');
  set(0xCF, 0x00DF);
  constexpr std::array<char32_t, 31> marks = {
      0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,
      0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,
      0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,
      0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313};
  for (unsigned i = 0; i < marks.size(); ++i)
    if (marks[i]) t[0x60 + i] = marks[i];
  return t;
}();

// Whether text is UTF-8 with at least one character of more than one byte, so it cannot
// be plain ASCII. A sequence cut by the end of the text counts as valid.
bool LooksLikeUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* e = p + text.size();
  bool multi = false;
  while (p < e) {
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    const int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (len == 0) return false;
    for (int i = 1; i < len; ++i)
      if (p + i < e && (p[i] & 0xC0) != 0x80) return false;
    multi = true;
    p += len;
  }
  return multi;
}

// Mac Roman bytes 0x80..0xFF as code points, from the C library's converter; a byte it
// cannot convert becomes U+FFFD.
const std::array<char32_t, 128>& MacRomanHigh() {
  static const std::array<char32_t, 128> table = [] {
    std::array<char32_t, 128> t{};
    t.fill(Replacement);
    iconv_t cd = ::iconv_open("UTF-32LE", "MACINTOSH");
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    for (unsigned b = 0x80; b < 0x100; ++b) {
      char in = static_cast<char>(b);
      unsigned char out[4] = {};
      char* ip = &in;
      char* op = reinterpret_cast<char*>(out);
      std::size_t il = 1, ol = sizeof out;
      if (::iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && ol == 0)
        t[b - 0x80] = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t{out[3]} << 24);
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(cd);
    return t;
  }();
  return table;
}

// One bit for each CR or LF among the 64 bytes at p (bit i for p[i]) in ends, one for
// each byte above 0x7F in high.
void MarkBytes(const char* p, std::uint64_t& ends, std::uint64_t& high) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  ends = high = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto m = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    ends |= std::uint64_t{m} << (16 * k);
    high |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(v))} << (16 * k);
  }
#else
  ends = high = 0;
  for (int i = 0; i < 64; ++i) {
    if (p[i] == '\r' || p[i] == '\n') ends |= std::uint64_t{1} << i;
    if (static_cast<unsigned char>(p[i]) > 0x7F) high |= std::uint64_t{1} << i;
  }
#endif
}

// A byte that is no part of valid UTF-8 is taken as the Windows-1252 character it would be,
// and counted in *invalid (when given) or else as unmappable (a U+FFFD).
void Utf8ToCodePoints(std::string_view text, std::u32string& out, int* invalid = nullptr) {
  auto bad = [&](unsigned char b) {
    if (invalid) {
      ++*invalid;
      out.push_back(Cp1252ToUnicode(b));
    } else {
      out.push_back(Replacement);
    }
  };
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* e = p + text.size();
  while (p < e) {
    unsigned c = *p;
    if (c < 0x80) {
      out.push_back(c);
      ++p;
      continue;
    }
    int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (len == 0 || e - p < len) {
      bad(static_cast<unsigned char>(c));
      ++p;
      continue;
    }
    char32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    bool ok = true;
    for (int i = 1; i < len; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values above the last code point are invalid.
    if (!ok || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      bad(static_cast<unsigned char>(c));
      ++p;
      continue;
    }
    out.push_back(cp);
    p += len;
  }
}

// Code points into UTF-8 in NFC, in a buffer that the caller keeps from line to line;
// *unmappable counts the characters no character set could give (U+FFFD).
void CodePointsInto(std::u32string_view t, std::string& out, int* unmappable) {
  out.clear();
  int bad = 0;
  for (char32_t cp : t) {
    if (cp == Ignorable) continue;
    if (cp == Replacement) ++bad;
    AppendUtf8(out, cp);
  }
  if (!IsAscii(out)) out = Nfc(out);
  if (unmappable) *unmappable += bad;
}

// ANSEL writes a letter's diacritics before it; Unicode after it.
void AnselToCodePoints(std::string_view text, std::u32string& cps, std::u32string& pending) {
  cps.clear();
  pending.clear();
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    char32_t cp = b < 0x80 ? char32_t{b} : AnselHigh[b - 0x80];
    if (cp == 0) cp = Replacement;
    if (IsCombining(cp)) {
      pending.push_back(cp);
      continue;
    }
    cps.push_back(cp);
    // Marks go with letters and digits; before a blank or a sign they are dropped.
    if (u_isalnum(static_cast<UChar32>(cp))) cps.append(pending);
    pending.clear();
  }
}

}  // namespace

std::string AnselToUtf8(std::string_view text) {
  if (AllAscii(text)) return std::string(text);
  std::u32string cps, pending;
  AnselToCodePoints(text, cps, pending);
  std::string out;
  CodePointsInto(cps, out, nullptr);
  return out;
}

GedcomCharset CharsetFromName(std::string_view name, bool translate) {
  std::string n = UpperAscii(TrimBoth(name));
  if (n == "UTF-8" || n == "UTF8" || n == "UNICODE") return GedcomCharset::Utf8;
  if (n == "ANSEL") return GedcomCharset::Ansel;
  if (n == "MACINTOSH" || n == "MACROMAN" || n == "MAC") return GedcomCharset::MacRoman;
  if (n == "ANSI" || n == "WINDOWS-1252" || n == "WINDOWS1252" || n == "CP1252" ||
      n == "WINDOWS")
    return GedcomCharset::Windows1252;
  if (n == "IBMPC" || n == "IBM PC" || n == "IBM-PC" || n == "CP437" || n == "IBM437" ||
      n == "OEM" || n == "DOS")
    return GedcomCharset::Oem437;
  return translate ? GedcomCharset::Oem437 : GedcomCharset::Windows1252;
}

GedcomLineSource::GedcomLineSource(std::istream& in, bool translate) : in_(in) {
  buf_.resize(ChunkSize + Padding);
  Fill();
  Detect(translate);
}

bool GedcomLineSource::Fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  endsValid_ = false;  // the bytes move, or more come
  if (end_ == Capacity()) buf_.resize(buf_.size() + ChunkSize);
  in_.read(buf_.data() + end_, static_cast<std::streamsize>(Capacity() - end_));
  auto got = static_cast<std::size_t>(in_.gcount());
  end_ += got;
  if (!in_) {
    if (in_.bad()) readFailed_ = true;
    eof_ = true;
  }
  return got > 0;
}

void GedcomLineSource::Detect(bool translate) {
  auto byte = [this](std::size_t i) {
    return pos_ + i < end_ ? static_cast<unsigned char>(buf_[pos_ + i]) : 0x100u;
  };
  if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    charset_ = GedcomCharset::Utf8;
    pos_ += 3;
    return;
  }
  if (byte(0) == 0xFF && byte(1) == 0xFE) {
    charset_ = GedcomCharset::Utf16LE;
    pos_ += 2;
    return;
  }
  if (byte(0) == 0xFE && byte(1) == 0xFF) {
    charset_ = GedcomCharset::Utf16BE;
    pos_ += 2;
    return;
  }
  // UTF-16 without a mark still starts with the level digit of "0 HEAD".
  if (byte(0) == '0' && byte(1) == 0) {
    charset_ = GedcomCharset::Utf16LE;
    return;
  }
  if (byte(0) == 0 && byte(1) == '0') {
    charset_ = GedcomCharset::Utf16BE;
    return;
  }
  // Look for "1 CHAR" in the first record; read on until that record has ended. A GEDCOM
  // 7.0 file (GEDC.VERS 7.x) has no CHAR line: it is UTF-8.
  for (;;) {
    std::string_view all(buf_.data() + pos_, end_ - pos_);
    std::size_t at = 0;
    bool first = true, done = false, gedc = false;
    while (at < all.size()) {
      std::size_t eol = all.find_first_of("\r\n", at);
      if (eol == std::string_view::npos) {
        if (!eof_) break;  // the line may go on in the next chunk
        eol = all.size();
      }
      std::string_view line = all.substr(at, eol - at);
      at = eol + 1;
      std::size_t p = line.find_first_not_of(' ');
      if (p == std::string_view::npos) continue;
      line.remove_prefix(p);
      if (line[0] == '0' && !first) {
        done = true;
        break;
      }
      first = false;
      std::size_t tag = line.find_first_not_of(' ', 1);
      if (line[0] == '2' && gedc && line.size() > 1 && line[1] == ' ' && tag != std::string_view::npos) {
        const std::string_view rest = line.substr(tag);
        if (rest.size() >= 6 && UpperAscii(rest.substr(0, 5)) == "VERS " &&
            rest.substr(5).find_first_not_of(' ') != std::string_view::npos &&
            rest.substr(rest.find_first_not_of(' ', 5), 2) == "7.") {
          charset_ = GedcomCharset::Utf8;
          return;
        }
      }
      if (line[0] == '1' && line.size() > 1 && line[1] == ' ' && tag != std::string_view::npos) {
        std::string_view rest = line.substr(tag);
        gedc = rest.size() >= 4 && UpperAscii(rest.substr(0, 4)) == "GEDC" &&
               (rest.size() == 4 || rest[4] == ' ');
        if (rest.size() >= 4 && UpperAscii(rest.substr(0, 4)) == "CHAR" &&
            (rest.size() == 4 || rest[4] == ' ')) {
          charset_ = CharsetFromName(rest.substr(4), translate);
          return;
        }
      }
    }
    if (done || eof_ || end_ - pos_ >= MaxHeaderScan) break;
    Fill();
  }
  // No character set named: bytes that are UTF-8, and could be nothing else, are read so.
  // Bytes that are all ASCII so far say nothing: ASCII reads alike either way, and the
  // first line with a byte above 0x7F decides (FromUtf8), wherever it is.
  const std::string_view head(buf_.data() + pos_, end_ - pos_);
  fallback_ = translate ? GedcomCharset::Oem437 : GedcomCharset::Windows1252;
  if (AllAscii(head) && !eof_) {
    charset_ = GedcomCharset::Utf8;
    undecided_ = true;
    return;
  }
  if (LooksLikeUtf8(head)) {
    charset_ = GedcomCharset::Utf8;
    utf8ByBytes_ = true;
    return;
  }
  charset_ = fallback_;
}

// The next line as a view into the buffer, valid until the next call; a line longer than
// MaxRawLine is cut there.
bool GedcomLineSource::NextRawBytes(std::string_view& raw, bool& overlong) {
  if (skipLf_) {
    if (pos_ == end_) Fill();
    if (pos_ < end_) {
      skipLf_ = false;
      if (buf_[pos_] == '\n') ++pos_;
    }
  }
  std::size_t searched = 0;  // bytes of the line already known to hold no line end
  for (;;) {
    const char* base = buf_.data();
    const char* eol = base + NextLineEnd(pos_ + searched);
    if (eol < base + end_) {
      raw = std::string_view(base + pos_, static_cast<std::size_t>(eol - (base + pos_)));
      skipLf_ = *eol == '\r';
      pos_ = static_cast<std::size_t>(eol - base) + 1;
      if (raw.size() > MaxRawLine) {
        overlong = true;
        raw = raw.substr(0, MaxRawLine);
      }
      return true;
    }
    searched = end_ - pos_;
    if (searched >= MaxRawLine) {
      overlong = true;
      return SkipLongLine(raw);
    }
    if (!Fill()) {
      // The last line, without a line end.
      if (pos_ == end_) return false;
      raw = std::string_view(buf_.data() + pos_, end_ - pos_);
      pos_ = end_;
      return true;
    }
  }
}

// The first CR or LF at or after from, or end_. The line ends of the whole buffer are
// found 64 bytes at a time and kept as bits, so that the short lines of a GEDCOM file take
// a few instructions each and few mispredicted branches.
std::size_t GedcomLineSource::NextLineEnd(std::size_t from) {
  if (from >= end_) return end_;
  if (!endsValid_) MarkLineEnds();
  std::size_t w = from >> 6;
  std::uint64_t left = ends_[w] & (~std::uint64_t{0} << (from & 63));
  while (left == 0) {
    if (++w >= endWords_) return end_;
    left = ends_[w];
  }
  return (w << 6) + static_cast<std::size_t>(std::countr_zero(left));
}

// The 64 bytes of the last word may reach into the padding; bits past the data are dropped.
void GedcomLineSource::MarkLineEnds() {
  endWords_ = (end_ + 63) / 64;
  if (ends_.size() < endWords_ + 1) {
    ends_.resize(endWords_ + 1);
    high_.resize(endWords_ + 1);
  }
  for (std::size_t w = 0; w < endWords_; ++w) MarkBytes(buf_.data() + 64 * w, ends_[w], high_[w]);
  if (const std::size_t tail = end_ % 64; tail != 0) {
    ends_[endWords_ - 1] &= (std::uint64_t{1} << tail) - 1;
    high_[endWords_ - 1] &= (std::uint64_t{1} << tail) - 1;
  }
  ends_[endWords_] = high_[endWords_] = 0;
  endsValid_ = true;
}

// A line that goes on past the buffer: its first MaxRawLine bytes are kept, the rest is
// read over up to the line end.
bool GedcomLineSource::SkipLongLine(std::string_view& raw) {
  raw_.assign(buf_.data() + pos_, MaxRawLine);
  raw = raw_;
  pos_ = end_;
  while (Fill()) {
    const char* base = buf_.data();
    const char* eol = base + NextLineEnd(pos_);
    if (eol < base + end_) {
      skipLf_ = *eol == '\r';
      pos_ = static_cast<std::size_t>(eol - base) + 1;
      break;
    }
    pos_ = end_;
  }
  return true;
}

bool GedcomLineSource::NextRawUtf16(std::u32string& raw, bool& overlong, int& bad) {
  raw.clear();
  bool any = false;
  const bool le = charset_ == GedcomCharset::Utf16LE;
  char32_t high = 0;
  for (;;) {
    if (end_ - pos_ < 2) {
      Fill();
      if (end_ - pos_ < 2) {
        if (pos_ < end_) {  // an odd byte at the end
          pos_ = end_;
          ++bad;
          any = true;
        }
        if (high) ++bad;
        return any;
      }
    }
    auto b0 = static_cast<unsigned char>(buf_[pos_]);
    auto b1 = static_cast<unsigned char>(buf_[pos_ + 1]);
    pos_ += 2;
    char32_t u = le ? (b0 | (b1 << 8)) : ((b0 << 8) | b1);
    if (skipLf_) {
      skipLf_ = false;
      if (u == '\n') continue;
    }
    any = true;
    if (high) {
      char32_t h = high;
      high = 0;
      if (u >= 0xDC00 && u <= 0xDFFF) {
        u = 0x10000 + ((h - 0xD800) << 10) + (u - 0xDC00);
      } else if (raw.size() < MaxRawLine) {
        raw.push_back(Replacement);
      }
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      high = u;
      continue;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      u = Replacement;
    }
    if (u == '\r' || u == '\n') {
      skipLf_ = u == '\r';
      return true;
    }
    if (raw.size() < MaxRawLine)
      raw.push_back(u);
    else
      overlong = true;
  }
}

void GedcomLineSource::FromUtf8(GedcomLine& line) {
  const std::string_view raw = line.View;
  if (undecided_) {
    // The first byte above 0x7F of a file that names no character set: UTF-8 when this
    // line and the rest of what is read are UTF-8, else the single-byte set.
    undecided_ = false;
    const std::string_view rest(buf_.data() + pos_, end_ - pos_);
    if (LooksLikeUtf8(raw) && (AllAscii(rest) || LooksLikeUtf8(rest))) {
      utf8ByBytes_ = true;
    } else {
      charset_ = fallback_;
      if (charset_ == GedcomCharset::Oem437) {
        units_.clear();
        for (char c : raw) units_.push_back(Cp437ToUnicode(static_cast<unsigned char>(c)));
        CodePointsInto(units_, line.Text, &line.Unmappable);
        line.View = line.Text;
      } else {
        FromWindows1252(line);
      }
      return;
    }
  }
  // Nearly every line is UTF-8 in NFC already: the view stays on the buffer.
  if (IsNfc(raw)) return;
  if (IsUtf8(raw)) {
    line.Text = Nfc(raw);
    line.View = line.Text;
    return;
  }
  Utf8ToCodePoints(raw, units_, &line.InvalidUtf8);
  CodePointsInto(units_, line.Text, &line.Unmappable);
  line.View = line.Text;
}

void GedcomLineSource::FromWindows1252(GedcomLine& line) {
  line.Text = norv::FromWindows1252(line.View);
  line.View = line.Text;
}

bool GedcomLineSource::NextLine(GedcomLine& line) {
  line.Unmappable = 0;
  line.InvalidUtf8 = 0;
  line.Overlong = false;
  if (charset_ == GedcomCharset::Utf16LE || charset_ == GedcomCharset::Utf16BE) {
    int bad = 0;
    if (!NextRawUtf16(units_, line.Overlong, bad)) return false;
    CodePointsInto(units_, line.Text, &line.Unmappable);
    line.Unmappable += bad;
    line.View = line.Text;
    return true;
  }
  // Straight into the line: a view built on the stack and copied whole would be read back
  // in one piece from two separate writes, which stalls the processor on every line.
  if (!NextRawBytes(line.View, line.Overlong)) return false;
  const std::string_view raw = line.View;
  switch (charset_) {
    case GedcomCharset::Utf8:
      if (!AllAscii(raw)) FromUtf8(line);
      break;
    case GedcomCharset::Ansel:
      if (AllAscii(raw)) break;
      AnselToCodePoints(raw, units_, pending_);
      CodePointsInto(units_, line.Text, &line.Unmappable);
      line.View = line.Text;
      break;
    case GedcomCharset::MacRoman:
      if (AllAscii(raw)) break;
      units_.clear();
      for (char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        units_.push_back(b < 0x80 ? char32_t{b} : MacRomanHigh()[b - 0x80]);
      }
      CodePointsInto(units_, line.Text, &line.Unmappable);
      line.View = line.Text;
      break;
    case GedcomCharset::Oem437:
      if (AllAscii(raw)) break;
      units_.clear();
      for (char c : raw) units_.push_back(Cp437ToUnicode(static_cast<unsigned char>(c)));
      CodePointsInto(units_, line.Text, &line.Unmappable);
      line.View = line.Text;
      break;
    case GedcomCharset::Windows1252:
      if (!AllAscii(raw)) FromWindows1252(line);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace norv
