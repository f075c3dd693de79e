#pragma once
// The language file: month names, event labels, report titles, the date check messages,
// the story words and the kinship report's neutral words, read from a plain text file
// chosen by the "Language" setting.
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string_view>

#include "core/dates.h"
#include "core/options.h"

namespace norv {

inline constexpr std::string_view LanguageFileExtension = ".LNG";
inline constexpr std::string_view ReportTitleSection = "[RepTitle]";
inline constexpr std::string_view ReportTextSection = "[Rep13]";
inline constexpr std::string_view KinshipSection = "[Kinship]";

inline constexpr std::size_t MonthNameCapacity = 3;
inline constexpr std::size_t LanguageLabelCapacity = 30;
inline constexpr std::size_t ReportTitleCapacity = 30;
inline constexpr std::size_t ReportTextCapacity = 60;
inline constexpr std::size_t ReportLabelCapacity = 30;

// Reads the language file's lines into the tables and the month names, then sets the
// parse month names and the baptism wording. A short file leaves the entries it does not
// reach empty; titles after an early "[Rep13]" keep their previous values.
void ReadLanguageFile(std::istream& in, LanguageTables& tables, DateContext& dates,
                      const Options& options);
// False, with the tables untouched, when the file cannot be opened.
bool ReadLanguageFile(const std::filesystem::path& file, LanguageTables& tables, DateContext& dates,
                      const Options& options);

// Label 7 and the story's baptism word follow the "ShowBaptism" option.
void UpdateBaptismWording(LanguageTables& tables, const Options& options);

// The language file of that name in the program's data folder: the name followed by
// ".LNG". When no file has exactly that name, one whose name differs only in letter case
// is taken, so that "english" finds "ENGLISH.LNG" as it does on a case-blind system.
std::filesystem::path LanguageFilePath(std::string_view language);
// The same in a given folder.
std::filesystem::path LanguageFilePath(const std::filesystem::path& folder,
                                       std::string_view language);

}  // namespace norv
