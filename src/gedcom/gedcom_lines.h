#pragma once
// The lines of a GEDCOM file as UTF-8 text in NFC, every character kept, whatever the
// file's character set and line ends: CR LF, LF or CR alone; Windows-1252, code page 437,
// ANSEL (its marks composed with their letters), Mac Roman, UTF-8 and UTF-16 (either byte
// order). The character set is found from the byte-order mark or
// the header's CHAR line before the first line is handed out.
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace norv {

enum class GedcomCharset { Windows1252, Oem437, Ansel, Utf8, Utf16LE, Utf16BE, MacRoman };

// Longest raw line kept (bytes, or UTF-16 units); the rest of a longer line is skipped.
// Far above the 253 characters a 5.5.1 line may have, so a cut always happens after them,
// and room for the longest line of notes in UTF-8, as GEDCOM 7.0 has no limit of its own.
inline constexpr std::size_t MaxRawLine = 1 << 17;

// True when no byte of text is above 0x7F. The bytes are gathered eight or four at a time
// (the last word overlapping the one before), so that a short text costs no loop over
// its bytes and no branch on each.
inline bool AllAscii(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n >= 8) {
    std::uint64_t all = 0, w;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      all |= w;
    }
    std::memcpy(&w, p + n - 8, 8);
    return ((all | w) & 0x8080808080808080ULL) == 0;
  }
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return ((a | b) & 0x80808080u) == 0;
  }
  unsigned all = 0;
  for (std::size_t i = 0; i < n; ++i) all |= static_cast<unsigned char>(p[i]);
  return all < 0x80;
}

struct GedcomLine {
  std::string_view View;     // the line in UTF-8 (NFC), valid until the next Next
  std::string Text;          // room for a converted line (View then shows it)
  int Unmappable = 0;        // bytes no character of the file's set: U+FFFD
  int InvalidUtf8 = 0;       // bytes of a UTF-8 file that are no UTF-8, read as Windows-1252
  bool Overlong = false;     // the raw line was longer than MaxRawLine
};

class GedcomLineSource {
 public:
  // translate: the "GTranslate" option; a file in a single-byte character set that is
  // not declared otherwise is then read as code page 437.
  GedcomLineSource(std::istream& in, bool translate);
  GedcomLineSource(const GedcomLineSource&) = delete;
  GedcomLineSource& operator=(const GedcomLineSource&) = delete;

  // The next line without its line end; false at the end of the input.
  [[gnu::always_inline]] bool Next(GedcomLine& line) {
    // Nearly every line of a Windows-1252 or UTF-8 file ends within the few words of line
    // ends after it that are already marked: those are handed out here without a call (a
    // UTF-8 one converted when it is not ASCII).
    if ((charset_ == GedcomCharset::Windows1252 || charset_ == GedcomCharset::Utf8) &&
        pos_ < end_ && endsValid_) {
      if (skipLf_) {
        skipLf_ = false;
        if (buf_[pos_] == '\n') ++pos_;
      }
      if (const std::size_t w = pos_ >> 6; w < endWords_) {
        // The marks of the 64 bytes from pos_ on, from this word and the next (a zero word
        // follows the last): a line of the usual length ends in it, with no branch on
        // where the words divide.
        const unsigned off = pos_ & 63;
        auto window = [&](const std::vector<std::uint64_t>& bits) {
          return (bits[w] >> off) | ((bits[w + 1] << 1) << (63 - off));
        };
        std::size_t eol = end_;
        if (const std::uint64_t left = window(ends_); left != 0) {
          eol = pos_ + static_cast<std::size_t>(std::countr_zero(left));
        } else {
          for (std::size_t v = w + 1, more = 4; v < endWords_ && more > 0; ++v, --more)
            if (ends_[v] != 0) {
              eol = (v << 6) + static_cast<std::size_t>(std::countr_zero(ends_[v]));
              break;
            }
        }
        if (eol < end_ && eol - pos_ <= MaxRawLine) {
          const std::size_t size = eol - pos_;
          line.View = std::string_view(buf_.data() + pos_, size);
          line.Unmappable = 0;
          line.InvalidUtf8 = 0;
          line.Overlong = false;
          skipLf_ = buf_[eol] == '\r';
          pos_ = eol + 1;
          if (size < 64 ? (window(high_) & ((std::uint64_t{1} << size) - 1)) != 0
                        : !AllAscii(line.View)) {
            if (charset_ == GedcomCharset::Utf8)
              FromUtf8(line);
            else
              FromWindows1252(line);
          }
          return true;
        }
      }
    }
    return NextLine(line);
  }
  GedcomCharset Charset() const { return charset_; }
  // True when the file names no character set and was found to be UTF-8 by its bytes
  // (which may happen only at the line with the first byte above 0x7F).
  bool Utf8ByItsBytes() const { return utf8ByBytes_; }
  // True when the input failed with a read error (not merely ended).
  bool ReadFailed() const { return readFailed_; }

 private:
  bool NextLine(GedcomLine& line);
  // The line's bytes as UTF-8 in NFC (in its Text where they are not already).
  void FromUtf8(GedcomLine& line);
  void FromWindows1252(GedcomLine& line);
  bool Fill();
  std::size_t Capacity() const { return buf_.size() - Padding; }
  bool NextRawBytes(std::string_view& raw, bool& overlong);
  bool SkipLongLine(std::string_view& raw);
  std::size_t NextLineEnd(std::size_t from);
  void MarkLineEnds();
  bool NextRawUtf16(std::u32string& raw, bool& overlong, int& bad);
  void Detect(bool translate);

  std::istream& in_;
  std::vector<char> buf_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool readFailed_ = false;
  bool skipLf_ = false;
  GedcomCharset charset_ = GedcomCharset::Windows1252;
  bool utf8ByBytes_ = false;
  // No character set named and only ASCII seen so far: read as UTF-8 until a byte above
  // 0x7F decides between UTF-8 and fallback_.
  bool undecided_ = false;
  GedcomCharset fallback_ = GedcomCharset::Windows1252;
  std::string raw_;
  std::u32string units_, pending_;
  // A bit for each CR or LF of the buffer's data (bit i of word w for byte 64 w + i), and
  // for each byte above 0x7F, marked for all of it at once after each read; endWords_ words
  // hold the data, and a zero word follows them.
  std::vector<std::uint64_t> ends_, high_;
  std::size_t endWords_ = 0;
  bool endsValid_ = false;
  // Bytes after the data that a search may read (never taken as part of a line).
  static constexpr std::size_t Padding = 64;
};

// ANSEL text as UTF-8 in NFC: the diacritics that ANSEL writes before their letter
// composed with it.
std::string AnselToUtf8(std::string_view text);


// The character set named by a CHAR value ("ANSEL", "UTF-8", "IBMPC" ...).
GedcomCharset CharsetFromName(std::string_view name, bool translate);

}  // namespace norv
