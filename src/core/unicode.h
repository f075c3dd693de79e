#pragma once
// The Unicode rules of the program's text, from ICU: text inside the program is UTF-8 in
// normalisation form C; record fields and old files hold Windows-1252.
//
// Every function takes UTF-8 and reads a byte that starts no valid UTF-8 sequence as the
// Windows-1252 character of that byte, so that text from an old source or a damaged file
// is never lost or refused. All of them may be called from several threads at once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace norv {

// True when no byte of the text is above 0x7F. Sixteen bytes at a time (the last block
// overlapping the one before), as it runs on every field that is loaded or stored.
inline bool IsAscii(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n >= 16) {
    using Bytes16 = unsigned char __attribute__((vector_size(16)));
    Bytes16 all{}, v;
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
      std::memcpy(&v, p + i, 16);
      all |= v;
    }
    std::memcpy(&v, p + n - 16, 16);
    all |= v;
    std::uint64_t a, b;
    std::memcpy(&a, &all, 8);
    std::memcpy(&b, reinterpret_cast<const char*>(&all) + 8, 8);
    return ((a | b) & 0x8080808080808080ULL) == 0;
  }
  if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
    return ((a | b) & 0x8080808080808080ULL) == 0;
  }
  unsigned all = 0;
  for (std::size_t i = 0; i < n; ++i) all |= static_cast<unsigned char>(p[i]);
  return all < 0x80;
}

// The text in normalisation form C (decomposed letters and their marks composed).
std::string Nfc(std::string_view utf8);
// True when the bytes are valid UTF-8 in NFC already, so that Nfc would give them back
// as they are. Makes no copy.
bool IsNfc(std::string_view bytes);

// UTF-8 of Windows-1252 bytes (the same text, NFC).
std::string FromWindows1252(std::string_view cp1252);
// The same into to, reusing its room: the working copies convert every field they load.
void AssignFromWindows1252(std::string& to, std::string_view cp1252);
// True when the bytes are valid UTF-8.
bool IsUtf8(std::string_view bytes);
// A line of a file that old programs wrote in Windows-1252 and newer ones may write in
// UTF-8 (language files, settings): UTF-8 (NFC) when its bytes are UTF-8, else read as
// Windows-1252.
std::string FromWindows1252OrUtf8(std::string_view bytes);
// True when every character of the text has a Windows-1252 byte.
bool FitsWindows1252(std::string_view utf8);

// The Windows-1252 bytes of a text: its own characters when all of them fit, otherwise
// a readable stand-in: the whole text in Latin letters without marks ("Walesa" for
// "Wałęsa", "Aleksandr Pushkin" for "Александр Пушкин"), "?" for a character that has
// no Latin form. *standIn tells which of the two it is.
std::string ToWindows1252(std::string_view utf8, bool* standIn = nullptr);
// The same appended to out, for texts converted one after another into one buffer.
void AppendWindows1252(std::string& out, std::string_view utf8, bool* standIn = nullptr);

// The text in Latin letters of ASCII ("Lukasz", "mao ze dong"); characters without a
// Latin form stay as they are.
std::string LatinAscii(std::string_view utf8);

// Upper case of every script ("WAŁĘSA", "ПУШКИН", "STRASSE" for "Straße").
std::string UpperCase(std::string_view utf8);
// The case-folded form, for comparisons in which case does not count ("wałęsa" for
// "WAŁĘSA"; "strasse" for "Straße"), NFC. Dotted and dotless i fold alike, so that
// "IŞIK" and "ışık" are the same whichever language's rule the writer had in mind.
std::string FoldCase(std::string_view utf8);
// FoldCase of Windows-1252 bytes, appended to out without the text made first: each
// character folds by itself. For texts read in place from records.
void AppendFoldedWindows1252(std::string_view cp1252, std::string& out);
// By Windows-1252 byte: true for one above 0x7F whose folded form has ASCII in it (ß:
// "ss"): a text without such bytes can be searched for an ASCII pattern byte by byte.
const std::array<bool, 256>& FoldsToAscii();

// A sort key of the text under the collation of the user's locale (the root collation
// for the C and POSIX locales or one ICU does not know): keys compare as byte strings
// (memcmp, the shorter first when one begins the other) in the order of the collation.
// Capitals sort before small letters where the texts differ only in case.
std::string CollationKey(std::string_view utf8);
// The locale whose collation CollationKey uses ("root" or an ICU locale name).
std::string CollationLocale();

// Characters (code points) in the text, fast: of valid UTF-8, as every text in memory
// is (a stray continuation byte counts as no character).
std::size_t CharacterCount(std::string_view utf8);
// The text cut to at most n characters, never inside a character and never between a
// letter and a combining mark of it.
std::string_view CutCharacters(std::string_view utf8, std::size_t n);

}  // namespace norv
