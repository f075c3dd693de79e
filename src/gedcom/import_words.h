#pragma once
// The pieces of a GEDCOM line as the import reads them: level, tag, pointer and value are
// views into the line, cut without copies; tags are compared as one 32-bit word.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace norv::gedcom_import {

// The first n characters of t (all of a shorter one), and t from position n on (empty past
// its end): the pieces of every line are cut with these, as substr is not inlined (it may
// throw), which keeps each view in memory and costs a call.
[[gnu::always_inline]] inline std::string_view Head(std::string_view t, std::size_t n) {
  return {t.data(), n < t.size() ? n : t.size()};
}
[[gnu::always_inline]] inline std::string_view From(std::string_view t, std::size_t n) {
  return n < t.size() ? std::string_view(t.data() + n, t.size() - n) : std::string_view{};
}

// Blanks are skipped and trimmed on every line: plain loops beat the general searches,
// and the few bytes they usually look at do not pay for a call (nor for the range checks
// of substr).
[[gnu::always_inline]] inline std::string_view SkipBlanks(std::string_view t) {
  std::size_t p = 0;
  while (p < t.size() && t[p] == ' ') ++p;
  return {t.data() + p, t.size() - p};
}

[[gnu::always_inline]] inline std::string_view TrimRightView(std::string_view t) {
  std::size_t n = t.size();
  while (n > 0 && t[n - 1] == ' ') --n;
  return {t.data(), n};
}

// The length of the word at the start of t: up to the first blank; eight bytes at a time,
// as tags and pointers are short.
[[gnu::always_inline]] inline std::size_t WordLength(std::string_view t) {
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    for (std::uint64_t w; n + 8 <= t.size(); n += 8) {
      std::memcpy(&w, t.data() + n, 8);
      const std::uint64_t x = w ^ (Ones * ' ');
      // The lowest flagged byte is exactly the first blank.
      if (const std::uint64_t found = (x - Ones) & ~x & (Ones * 0x80))
        return n + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
  }
  while (n < t.size() && t[n] != ' ') ++n;
  return n;
}

// The first c in t, or its size: for the few bytes of a value, a loop is quicker than a
// call of the library's search.
inline std::size_t FindIn(std::string_view t, char c) {
  std::size_t n = 0;
  while (n < t.size() && t[n] != c) ++n;
  return n;
}

// A field value: from the first non-blank to the end, trailing blanks removed.
[[gnu::always_inline]] inline std::string_view ValueOf(std::string_view rest) {
  return TrimRightView(SkipBlanks(rest));
}

// Notes text: everything after the tag and the one blank behind it.
inline std::string_view NotesOf(std::string_view rest) {
  return From(rest, 1);
}

// What goes between the notes and a further line: CONT starts a new line, CONC goes on
// in the same word, a further NOTE follows after a blank.
constexpr std::string_view LineBreak = "\r\n";
constexpr std::string_view Joined = "";
constexpr std::string_view NextNote = " ";

// A NOTE value that points at a note record ("@N1@"), rather than text that merely
// begins with "@".
inline bool IsPointerWord(std::string_view notes) {
  std::string_view v = SkipBlanks(notes);
  v = Head(v, WordLength(v));
  return v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '@';
}

// A text that begins with "@@" stands for one beginning with "@" (so written that no
// reader takes it for a pointer).
inline std::string_view Unescaped(std::string_view text) {
  return text.size() >= 2 && text[0] == '@' && text[1] == '@' ? From(text, 1) : text;
}

// The cross-reference of a pointer word, without its "@" characters.
inline std::string_view PointerWord(std::string_view value) {
  std::string_view v = SkipBlanks(value);
  v = Head(v, WordLength(v));
  return {v.data() + 1, v.size() - 2};
}

// The tag: the first four characters of the word, upper case, padded with blanks. The
// letters a to z are raised four at a time, as every line has a tag.
using Tag = std::uint32_t;

[[gnu::always_inline]] inline Tag TagOf(std::string_view word) {
  std::uint32_t w = 0x20202020u;
  if (word.size() >= 4)
    std::memcpy(&w, word.data(), 4);
  else
    // Built in a register: bytes stored one by one and read back as a word would wait for
    // the stores.
    for (std::size_t i = 0; i < word.size(); ++i) {
      const std::size_t shift = 8 * (std::endian::native == std::endian::little ? i : 3 - i);
      w = (w & ~(0xFFu << shift)) | (std::uint32_t{static_cast<unsigned char>(word[i])} << shift);
    }
  const std::uint32_t low7 = w & 0x7F7F7F7Fu;
  const std::uint32_t atLeastA = low7 + 0x1F1F1F1Fu;  // high bit: byte >= 'a'
  const std::uint32_t aboveZ = low7 + 0x05050505u;    // high bit: byte > 'z'
  w ^= ((atLeastA & ~aboveZ & ~w & 0x80808080u) >> 2);
  return w;
}

// A tag name as the word TagOf gives, for the cases of a switch: tags are dispatched by
// one word compare, not by comparing texts.
constexpr Tag T(const char (&name)[5]) {
  return std::bit_cast<Tag>(std::array<char, 4>{name[0], name[1], name[2], name[3]});
}

// The tag's four bytes as text; a character of more bytes that the fourth cut is left out.
inline std::string TagText(Tag tag) {
  const auto chars = std::bit_cast<std::array<char, 4>>(tag);
  std::string text(chars.data(), 4);
  std::size_t lead = text.size();
  while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead > 0) {
    const auto b = static_cast<unsigned char>(text[lead - 1]);
    const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (lead - 1 + need > text.size()) text.resize(lead - 1);
  }
  return text;
}

}  // namespace norv::gedcom_import
