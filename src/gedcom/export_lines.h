#pragma once
// The lines of a GEDCOM export: built in place in one buffer from their parts (tags,
// texts, numbers, Windows-1252 texts to be written in UTF-8) and handed to a sink in large
// pieces. Nearly every byte of an export passes through here, so the copies go a word at
// a time.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <string_view>

namespace norv::gedcom_export {

inline bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Where the text of an export goes, a large piece at a time.
class TextSink {
 public:
  virtual void Write(const char* data, std::size_t size) = 0;

 protected:
  ~TextSink() = default;
};

class StreamSink final : public TextSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Write(const char* data, std::size_t size) override {
    out_.write(data, static_cast<std::streamsize>(size));
  }

 private:
  std::ostream& out_;
};

// Writes straight to a file; the first error ends all further writing and is kept.
class FileSink final : public TextSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size) override;
  int Error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// The parts a line is built from. Texts from the records and the settings have their
// line breaks turned into blanks: a break inside a value would end the line early and let
// the rest of the text pass for GEDCOM lines of its own. Tags (string literals) and
// numbers have none.
struct Number {
  unsigned Value;
};

template <std::size_t N>
constexpr std::size_t MaxSize(const char (&)[N]) {
  return N - 1;
}
inline std::size_t MaxSize(std::string_view text) { return text.size(); }
constexpr std::size_t MaxSize(Number) { return 5; }

template <std::size_t N>
inline char* Put(char* p, const char (&tag)[N]) {
  std::memcpy(p, tag, N - 1);
  return p + N - 1;
}
// Non-zero exactly when a byte of v is below 14, so may be a CR or an LF (bytes from 0x80
// up count as plain text). Other bytes below 14 are rare in texts, and a false alarm only
// costs an exact look.
template <class Word>
inline Word MayBreak(Word v) {
  constexpr Word ones = static_cast<Word>(~Word{0}) / 0xFF;
  return static_cast<Word>((v - ones * ('\r' + 1)) & ~v & (ones * 0x80));
}
template <class Word>
inline Word Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
template <class Word>
inline void Store(char* p, Word w) {
  std::memcpy(p, &w, sizeof w);
}
// Sixteen bytes at a time; the compiler makes this plain SSE2 where there is some.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Texts are short and seldom hold a break: they are copied a word at a time (the last
// word overlapping the one before), looking for breaks in the words on the way, and mended
// only when there is one.
inline char* Put(char* p, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  bool breaks;
  if (n >= 16) {
    Bytes16 low{};  // bytes below 14 seen
    for (std::size_t k = 0; k + 16 < n; k += 16) {
      const auto v = Load<Bytes16>(from + k);
      Store(p + k, v);
      low |= v < '\r' + 1;
    }
    const auto v = Load<Bytes16>(from + n - 16);
    Store(p + n - 16, v);
    low |= v < '\r' + 1;
    breaks = (Load<std::uint64_t>(reinterpret_cast<const char*>(&low)) |
              Load<std::uint64_t>(reinterpret_cast<const char*>(&low) + 8)) != 0;
  } else if (n >= 8) {
    const auto a = Load<std::uint64_t>(from), b = Load<std::uint64_t>(from + n - 8);
    Store(p, a);
    Store(p + n - 8, b);
    breaks = (MayBreak(a) | MayBreak(b)) != 0;
  } else if (n >= 4) {
    const auto a = Load<std::uint32_t>(from), b = Load<std::uint32_t>(from + n - 4);
    Store(p, a);
    Store(p + n - 4, b);
    breaks = (MayBreak(a) | MayBreak(b)) != 0;
  } else {
    breaks = false;
    for (std::size_t k = 0; k < n; ++k) {
      p[k] = from[k];
      breaks |= IsBreak(from[k]);
    }
  }
  if (breaks) std::replace_if(p, p + n, IsBreak, ' ');
  return p + n;
}

// The UTF-8 form of each Windows-1252 byte: up to three bytes, and their count.
struct Utf8Byte {
  std::array<char, 3> Bytes;
  std::uint8_t Size;
};
using Utf8Table = std::array<Utf8Byte, 256>;

// The UTF-8 form of every Windows-1252 byte.
Utf8Table MakeUtf8Table();

// Windows-1252 text as UTF-8 at out, which has room for three bytes a character; returns
// the end. Runs of ASCII, the most of any text, go eight bytes at a time.
inline char* EncodeUtf8(const Utf8Table& table, std::string_view text, char* out) {
  const char* p = text.data();
  const char* const e = p + text.size();
  while (p < e) {
    if (e - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (!(w & 0x8080808080808080ULL)) {
        std::memcpy(out, p, 8);
        out += 8;
        p += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(*p++);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    const Utf8Byte& u = table[c];
    std::memcpy(out, u.Bytes.data(), 3);
    out += u.Size;
  }
  return out;
}

// Windows-1252 text written in UTF-8 when a table is given. The text holds no line break
// (the pieces of notes and the settings' texts never do).
struct Encoded {
  std::string_view Text;
  const Utf8Table* Table;
};
inline std::size_t MaxSize(const Encoded& e) { return 3 * e.Text.size(); }

inline constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();
inline char* Put(char* p, const Encoded& e) {
  return e.Table ? EncodeUtf8(*e.Table, e.Text, p) : Put(p, e.Text);
}

inline char* Put(char* p, Number n) {
  unsigned v = n.Value;
  const int digits = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : 5;
  char* q = p + digits;
  while (v >= 100) {
    q -= 2;
    std::memcpy(q, &DigitPairs[2 * (v % 100)], 2);
    v /= 100;
  }
  if (v >= 10)
    std::memcpy(p, &DigitPairs[2 * v], 2);
  else
    *p = static_cast<char>('0' + v);
  return p + digits;
}

// Lines built one after the other in room reserved for all of them at once, so that the
// many short lines of a record need no check for room each.
class LineCursor {
 public:
  explicit LineCursor(char* p) : next_(p) {}
  template <class... Parts>
  void Line(const Parts&... parts) {
    char* p = next_;
    ((p = Put(p, parts)), ...);
    EndLine(p);
  }
  // A line built in place: it starts at Reserve() and ends at p.
  char* Reserve(std::size_t) const { return next_; }
  void EndLine(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    next_ = p + 2;
  }
  char* End() const { return next_; }

 private:
  char* next_;
};

// GEDCOM lines, built in place in one buffer and handed to the sink in large pieces.
class LineBuffer {
 public:
  explicit LineBuffer(TextSink& sink) : sink_(sink) { Allocate(Chunk + (1 << 14)); }
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  template <class... Parts>
  void Line(const Parts&... parts) {
    char* p = Reserve((MaxSize(parts) + ... + 2));
    ((p = Put(p, parts)), ...);
    EndLine(p);
  }
  // Room for a line of up to n bytes, its CR LF included, to be built in place and ended
  // at p by EndLine.
  char* Reserve(std::size_t n) {
    if (static_cast<std::size_t>(end_ - next_) < n) {
      Flush();
      // A settings text or the lines of a record with long notes can need more.
      if (static_cast<std::size_t>(end_ - next_) < n) Allocate(n);
    }
    return next_;
  }
  void EndLine(char* p) {
    p[0] = '\r';
    p[1] = '\n';
    next_ = p + 2;
    if (next_ >= full_) Flush();
  }
  // Room for n bytes of lines.
  LineCursor Run(std::size_t n) { return LineCursor(Reserve(n)); }
  void EndRun(const LineCursor& run) {
    next_ = run.End();
    if (next_ >= full_) Flush();
  }
  // Lines already built, their line ends included.
  void Append(std::string_view lines) {
    char* p = Reserve(lines.size());
    std::memcpy(p, lines.data(), lines.size());
    next_ = p + lines.size();
    if (next_ >= full_) Flush();
  }
  void Flush() { FlushTo(sink_); }
  // What is gathered goes to sink instead of its own.
  void FlushTo(TextSink& sink) {
    if (next_ > buf_.get()) sink.Write(buf_.get(), static_cast<std::size_t>(next_ - buf_.get()));
    next_ = buf_.get();
  }

 private:
  // A chunk stays in the processor's cache while it is filled and written out.
  static constexpr std::size_t Chunk = 1 << 18;

  void Allocate(std::size_t capacity) {
    buf_.reset(new char[capacity]);
    next_ = buf_.get();
    end_ = next_ + capacity;
    full_ = next_ + std::min(Chunk, capacity);
  }

  TextSink& sink_;
  std::unique_ptr<char[]> buf_;
  char* next_ = nullptr;  // where the next line goes
  char* full_ = nullptr;  // a line ending past this hands the chunk on
  char* end_ = nullptr;
};

// The length of the line break at text[pos]: CR LF, a lone CR or a lone LF.
inline std::size_t BreakLength(std::string_view text, std::size_t pos) {
  return text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

}  // namespace norv::gedcom_export
