#pragma once
// Conversions between the code pages that meet at the edges of the program: Windows-1252
// in memory and in GEN files, code page 437 in "translated" GEDCOM files, UTF-8 in the
// GUI and in UTF-8 GEDCOM files.
#include <string>
#include <string_view>

namespace norv {

// In place, byte for byte, through a fixed table (the nearest character where the
// other page has no exact one).
void AnsiToOem(std::string& text);
void OemToAnsi(std::string& text);

// The Unicode code point of a code page 437 byte (below 0x80, ASCII).
char32_t Cp437ToUnicode(unsigned char byte);
// The Unicode code point of a Windows-1252 byte (the five undefined bytes map to the
// C1 controls of the same value).
char32_t Cp1252ToUnicode(unsigned char byte);
// The Windows-1252 byte of a code point, or -1 when Windows-1252 has none.
int UnicodeToCp1252(char32_t cp);

std::string Cp1252ToUtf8(std::string_view text);
// Decodes UTF-8 (invalid sequences count as one unmappable character each); every
// character Windows-1252 cannot hold becomes "?". The count of such characters goes to
// *unmappable when given.
std::string Utf8ToCp1252(std::string_view text, int* unmappable = nullptr);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace norv
