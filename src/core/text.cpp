#include "core/text.h"

#include "core/unicode.h"

namespace norv {

std::string TrimRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(0, end + 1));
}

std::string TrimBoth(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return TrimRight(text.substr(begin));
}

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The test looks at the input, so a run of any length leaves exactly one blank.
    if (i > 0 && text[i] == ' ' && text[i - 1] == ' ') continue;
    out += text[i];
  }
  return out;
}

std::string PadRight(std::string_view text, std::size_t n) {
  std::string out(CutCharacters(text, n));
  out.append(n - CharacterCount(out), ' ');
  return out;
}

std::string RomanNumeral(int n) {
  if (n <= 0) return {};
  static constexpr const char* kUnits[] = {"",  "i",  "ii",  "iii",  "iv",
                                           "v", "vi", "vii", "viii", "ix"};
  std::string out(static_cast<std::size_t>(n / 100), 'c');
  int rest = n % 100;
  if (rest >= 50) {
    out += 'l';
    rest -= 50;
  }
  // Forty is "xxxx" and ninety "lxxxx": tens are never written by subtraction here.
  out.append(static_cast<std::size_t>(rest / 10), 'x');
  out += kUnits[rest % 10];
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

std::string CutTo(std::string_view text, std::size_t n) {
  // A text of at most n bytes has at most n characters: most texts need no count.
  if (text.size() <= n) return std::string(text);
  return std::string(CutCharacters(text, n));
}

std::string NameWithExtension(std::string_view path, std::string_view ext) {
  std::string name(path);
  const std::size_t slash = name.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (name.size() == base) return name;
  if (name.size() - base > ext.size() &&
      UpperAscii(std::string_view(name).substr(name.size() - ext.size())) == UpperAscii(ext))
    return name;
  return name + std::string(ext);
}

std::string CountText(long long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace norv
