#pragma once
// The program-wide option values of the settings file and the tables of the language
// file. Reading and writing them is storage's business; here they are plain data.
#include <array>
#include <string>

namespace norv {

struct Options {
  char MainGenerations = 'A';  // "NRGENS": 'A' by window size, '3' or '4'
  char Debug = '0';            // "DEBUG"
  bool Upper = true;
  bool First = false;
  bool GTranslate = false;
  // "GCharset": the character set of a GEDCOM export, "UTF-8" or "ANSI" (Windows-1252);
  // GTranslate, when on, wins and writes the IBM PC code page.
  std::string GCharset = "UTF-8";
  // "GExportFormat": the form of File > Export chosen last, "5.5.1", "7.0" or "GEDZIP".
  std::string GExportFormat = "5.5.1";
  bool ShowBaptism = false;
  bool ShowBapforBirth = true;
  // Margins in tenths of an inch: 0.8 in (2.0 cm) on every side, so that a printer's
  // unprintable edge never cuts a line and the last line of a page keeps its room.
  int Left = 8;
  int Right = 8;
  int Top = 8;
  int Bottom = 8;
  int GenIndent = 8;
  bool PrintGen = false;
  bool PrintBoxHeading = false;
  bool ShrinkFonttoFit = true;
  int MinBoxFontSize = 6;
  int BoxWidth = 20;
  bool PrintBoxBlankPages = false;
  int SelDatesOffset = 39;
  int SelNumberOffset = 60;
  bool SelPrintPersonNumber = false;
  bool ShowLDSDetails = false;
  std::string SUBM;
  std::string GEDAdd1;
  std::string GEDAdd2;
  std::string GEDAdd3;
  std::string GEDPhone;
  std::string GEDEmail;
  std::array<std::string, 4> RecentFiles{};  // "File1" .. "File4", [0] the most recent
  std::string Language = "ENGLISH";
  bool AutoOpen = true;
  // "TxtAnsi": report text files in Windows-1252 with CR LF line ends, as old programs
  // read them; off, they are UTF-8 with LF, as this system's programs read them.
  bool TxtAnsi = false;
  char Delay = 'z';
  char Measure = '0';  // "iMeasure" of the international values: '0' metric
};

// The kinship report's words for a person of unknown sex, from the language file's
// "[Kinship]" section; a language file without one keeps these.
struct KinshipWords {
  std::string Child = "child";
  std::string Parent = "parent";
  std::string Sibling = "sibling";
  std::string NieceOrNephew = "niece or nephew";
  std::string UncleOrAunt = "uncle or aunt";
};

// 1-based tables, index 0 unused, so that the numbers match the language file's.
struct LanguageTables {
  std::array<std::string, 24> LanguageLabel{};  // 1..23, capacity 30
  std::array<std::string, 17> ReportTitles{};   // 1..16, capacity 30
  std::array<std::string, 17> ReportText{};     // 1..16, capacity 60
  std::array<std::string, 21> ReportLabel{};    // 1..20, capacity 30
  std::string BaptismWord;                      // derived, capacity 30
  KinshipWords Kinship;
};

}  // namespace norv
