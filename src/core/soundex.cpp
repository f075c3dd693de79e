#include "core/soundex.h"

#include "core/text.h"
#include "core/unicode.h"

namespace norv {

namespace {

constexpr std::size_t kWorkCapacity = 50;

// Bytes outside A to Z (digits, blanks, punctuation, what has no Latin form) code as "0".
char SoundDigit(char ch) {
  switch (ch) {
    case 'B': case 'F': case 'P': case 'V':
      return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z':
      return '2';
    case 'D': case 'T':
      return '3';
    case 'L':
      return '4';
    case 'M': case 'N':
      return '5';
    case 'R':
      return '6';
    default:
      return '0';
  }
}

bool IsDroppedLetter(char ch) {
  switch (ch) {
    case 'A': case 'E': case 'H': case 'I': case 'O': case 'U': case 'W': case 'Y':
      return true;
    default:
      return false;
  }
}

// Deletes w[i] where `drop` says so, from the second character up to but not including
// the last one; the first and the last character always stay.
template <typename Drop>
void Squeeze(std::string& w, Drop drop) {
  std::size_t i = 1;
  while (i + 1 < w.size()) {
    if (drop(w[i], w[i - 1]))
      w.erase(i, 1);
    else
      ++i;
  }
}

// Letters by their Latin base letter ("Wałęsa" as "Walesa", "Пушкин" as "Pushkin"); a
// character without a Latin form is a "?".
std::string LatinBase(std::string_view name) {
  const std::string latin = LatinAscii(name);
  std::string out;
  out.reserve(latin.size());
  for (char c : latin) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out += c;
    else if (b >= 0xC0)
      out += '?';  // the lead byte of a character; its other bytes add nothing
  }
  return out;
}

void AppendZeros(std::string& w) {
  w += "000";
  if (w.size() > kWorkCapacity) w.resize(kWorkCapacity);
}

}  // namespace

std::string SoundexCodes(std::string_view name) {
  if (name.empty()) return {};
  std::string w = UpperAscii(CutTo(LatinBase(name), kWorkCapacity));

  Squeeze(w, [](char ch, char before) { return ch == before || IsDroppedLetter(ch); });
  AppendZeros(w);
  for (std::size_t i = 1; i < w.size(); ++i) w[i] = SoundDigit(w[i]);
  std::string code1 = w.substr(0, 4);

  Squeeze(w, [](char ch, char before) { return ch == before; });
  AppendZeros(w);
  std::string code2 = w.substr(0, 4);

  if (code1 == code2) return code1;
  return code1 + " or " + code2;
}

}  // namespace norv
