#pragma once
// Small text operations used on display texts everywhere. Texts are UTF-8: lengths and
// cuts count characters.
#include <string>
#include <string_view>

namespace norv {

std::string TrimRight(std::string_view text);
std::string TrimBoth(std::string_view text);
std::string CollapseBlanks(std::string_view text);
std::string PadRight(std::string_view text, std::size_t n);
std::string RomanNumeral(int n);
// Upper case of the letters a to z only; every other byte stays. For tags and keywords;
// names take UpperCase (core/unicode.h).
std::string UpperAscii(std::string_view text);
// Cut to at most n characters.
std::string CutTo(std::string_view text, std::size_t n);
// A file name as the user typed it, with ext (".txt", with its dot, in lower case) added
// only when the name does not already end in it in some letter case: "report" and
// "report.old" get ".txt", "Report.TXT" stays. A folder alone (ending in "/") stays.
std::string NameWithExtension(std::string_view path, std::string_view ext);
// A count with its noun in the right number: CountText(1, "page", "pages") is "1 page",
// CountText(3, "page", "pages") is "3 pages".
std::string CountText(long long n, std::string_view one, std::string_view many);

}  // namespace norv
