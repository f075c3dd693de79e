#pragma once
// The options dialog without a window: what its controls show, and OK, which checks the
// language, takes every control's value into the options and writes each key of the
// settings file in its fixed order. Texts are UTF-8, as the options hold them.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"
#include "storage/session.h"
#include "storage/settings.h"

namespace norv {

inline constexpr int OptionsHelpContext = 12;
inline constexpr std::size_t SubmitterTextLength = 70;
inline constexpr std::size_t LanguageTextLength = 8;
inline constexpr const char* LanguageMissingText = "Language file does not exist";
// The three entries of "Main Generations".
inline constexpr std::array<const char*, 3> GenerationChoices = {"Auto", "3", "4"};
// The character sets of a GEDCOM export ("GCharset"); "GEDCOM Export as IBMPC
// characters" wins over both.
inline constexpr std::array<const char*, 2> CharsetChoices = {"UTF-8", "ANSI"};

// "Date Order": how typed numeric dates are read. The first follows the locale; the
// settings file keeps the choice as "[intl] iDate", empty for the locale's order.
inline constexpr std::array<const char*, 4> DateOrderChoices = {
    "As the locale", "Day-Month-Year", "Month-Day-Year", "Year-Month-Day"};
// The date order digit of each choice ("" for the locale's own).
inline constexpr std::array<const char*, 4> DateOrderDigits = {"", "1", "0", "2"};
// The words of a date order digit: "Day-Month-Year" for "1" and so on.
const char* DateOrderWords(char order);

// A language name as the dialog takes it: 1 to 8 letters, digits, "-" and "_", so that
// it can only ever name a file in the program's own folder.
bool IsLanguageName(std::string_view name);

class OptionsDialog {
 public:
  OptionsDialog(Session& s, SettingsFile& settings, platform::Prompts& prompts);

  // --- the controls ---
  int Generations = 0;  // ComboBox1: 0 "Auto", 1 "3", 2 "4"
  bool UpperCase = false, FirstNameFirst = false, AutoOpen = false, ShowBaptism = false,
       ShowLDSDetails = false, ShowBapforBirth = false, GEDCOMTranslate = false,
       TextFilesAnsi = false;
  std::string Submitter, Address1, Address2, Address3, Phone, Email;
  int Charset = 0;  // CharsetChoices: 0 "UTF-8", 1 "ANSI"
  std::string LanguageText;  // empty when the dialog opens; typed letters become lower case
  int DateOrder = 0;         // DateOrderChoices
  // The locale's date order digit, which the first choice stands for.
  char LocaleOrder = '9';

  // Where the language files are looked for (the program's data folder).
  std::filesystem::path LanguageFolder;

  // FormShow: every control from the options.
  void FormShow();
  // The language edit's change: lower case, at most 8 characters.
  void SetLanguageText(std::string_view text);
  // OK: false when the dialog must stay open (the language was refused: nothing at all
  // has been saved then). On true the options hold the controls' values; every key has
  // been written, or the user was told that the settings file could not be written.
  bool OKBtnClick();

  // Keys written by the last OK, in the order written.
  std::vector<std::string> Written;
  // The language file was read again by the last OK.
  bool LanguageChanged = false;

 private:
  Session& s_;
  SettingsFile& settings_;
  platform::Prompts& prompts_;
};

// The options dialog's keys as norv-cli sets them: "Upper=T", "NRGENS=3", "SUBM=...",
// "Language=english". Empty when the control took the value, else what is wrong.
std::string SetOptionsControl(OptionsDialog& d, std::string_view key, std::string_view value);
// Every key of the dialog with the value its control holds, in the order OK writes them.
std::vector<std::pair<std::string, std::string>> OptionsControlValues(const OptionsDialog& d);

}  // namespace norv
