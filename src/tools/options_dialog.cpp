/*
 * Carries the program's options between the session, the settings file and the controls of the
 * options dialog. FormShow fills the controls, and OKBtnClick checks a typed language before it
 * puts each control into the session's options and writes it under its key. FormShow has to come
 * before OK, because OK writes back every control, touched or not. The tables of member pointers
 * drive loading, saving and the two command line functions at the end, which list and set the same
 * controls by key.
 */
#include "tools/options_dialog.h"

#include <optional>
#include <system_error>

#include "core/text.h"
#include "platform/paths.h"
#include "storage/language.h"

namespace norv {

namespace fs = std::filesystem;
using platform::Buttons;
using platform::Icon;

namespace {

// The check boxes and edits with their keys, in the order OK writes them after "NRGENS".
struct CheckKey {
  // Control and Option are pointers to members, so one loop can copy a value either way between
  // any dialog and any Options.
  const char* Key;
  bool OptionsDialog::*Control;
  bool Options::*Option;
};
struct TextKey {
  const char* Key;
  std::string OptionsDialog::*Control;
  std::string Options::*Option;
};

// A row added here is loaded, saved, listed and settable by its key without further code, since
// the loops below run over the whole table.
constexpr CheckKey kChecksBeforeTexts[] = {
    {"Upper", &OptionsDialog::UpperCase, &Options::Upper},
    {"First", &OptionsDialog::FirstNameFirst, &Options::First},
    {"ShowBaptism", &OptionsDialog::ShowBaptism, &Options::ShowBaptism},
    {"ShowLDSDetails", &OptionsDialog::ShowLDSDetails, &Options::ShowLDSDetails},
    {"ShowBapforBirth", &OptionsDialog::ShowBapforBirth, &Options::ShowBapforBirth},
};
constexpr TextKey kTexts[] = {
    {"SUBM", &OptionsDialog::Submitter, &Options::SUBM},
    {"GEDAdd1", &OptionsDialog::Address1, &Options::GEDAdd1},
    {"GEDAdd2", &OptionsDialog::Address2, &Options::GEDAdd2},
    {"GEDAdd3", &OptionsDialog::Address3, &Options::GEDAdd3},
    {"GEDPhone", &OptionsDialog::Phone, &Options::GEDPhone},
    {"GEDEmail", &OptionsDialog::Email, &Options::GEDEmail},
};
constexpr CheckKey kChecksAfterTexts[] = {
    {"GTranslate", &OptionsDialog::GEDCOMTranslate, &Options::GTranslate},
    {"AutoOpen", &OptionsDialog::AutoOpen, &Options::AutoOpen},
    {"TxtAnsi", &OptionsDialog::TextFilesAnsi, &Options::TxtAnsi},
};

bool SameLanguage(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

// Only A to Z change; the bytes of other UTF-8 characters pass through as they are.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The choice that a date order digit of the settings file stands for: none is the
// locale's, "0" month first, "1" day first, anything else year first (as it is read).
int DateOrderChoiceOf(std::optional<std::string> value) {
  // Only the first character counts, so the empty text has to be caught before front(). "1" gives
  // choice 1, "0" gives 2 and "2" gives 3: the choice is not the digit.
  if (!value || value->empty()) return 0;
  return value->front() == '1' ? 1 : value->front() == '0' ? 2 : 3;
}

}  // namespace

// Takes the digit, not the choice number. Entry 0 of DateOrderChoices is not returned, as an order
// in force is a definite one.
const char* DateOrderWords(char order) {
  return order == '1' ? DateOrderChoices[1] : order == '0' ? DateOrderChoices[2] : DateOrderChoices[3];
}

// The name becomes part of a file path, so dots, slashes and colons are refused along with
// everything else outside letters, digits, '-' and '_'. An empty name is refused too.
bool IsLanguageName(std::string_view name) {
  if (name.empty() || name.size() > LanguageTextLength) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The controls are not loaded here. LocaleOrder is taken once, for OK to fall back on when the
// date order is left to the locale.
OptionsDialog::OptionsDialog(Session& s, SettingsFile& settings, platform::Prompts& prompts)
    : LocaleOrder(LocaleDateOrder()),
      LanguageFolder(platform::ProgramDataFolder()),
      s_(s),
      settings_(settings),
      prompts_(prompts) {}

void OptionsDialog::FormShow() {
  const Options& o = s_.options;
  // 'A' selects 0 and '3' selects 1; any other character shows as 2.
  Generations = o.MainGenerations == 'A' ? 0 : o.MainGenerations == '3' ? 1 : 2;
  for (const auto& k : kChecksBeforeTexts) this->*k.Control = o.*k.Option;
  for (const auto& k : kChecksAfterTexts) this->*k.Control = o.*k.Option;
  for (const auto& k : kTexts) this->*k.Control = CutTo(o.*k.Option, SubmitterTextLength);
  // Anything but "ANSI" is exported as UTF-8, so that is what the control shows.
  Charset = UpperAscii(o.GCharset) == "ANSI" ? 1 : 0;
  // Read from the settings file because s_.dates holds only the order in force, which cannot tell
  // the locale's order from the same one chosen by the user.
  DateOrder = DateOrderChoiceOf(settings_.ReadValue(IntlSection, "iDate"));
  // Empty means that OK keeps the current language.
  LanguageText.clear();
}

// Lower-cases and cuts the text but does not check its characters; OK does that with
// IsLanguageName.
void OptionsDialog::SetLanguageText(std::string_view text) {
  LanguageText = CutTo(LowerAscii(text), LanguageTextLength);
}

// Returns false only for a refused language. A settings file that cannot be written still gives
// true, since the options already apply in memory.
bool OptionsDialog::OKBtnClick() {
  Written.clear();
  LanguageChanged = false;

  // The language first, into tables of its own: only a file that could be read may
  // replace the current one, and a refused language leaves every other option unsaved.
  const std::string language = CutTo(LanguageText, LanguageTextLength);
  LanguageTables tables = s_.language;
  DateContext dates = s_.dates;
  if (!language.empty()) {
    std::error_code ec;
    const fs::path file = IsLanguageName(language) ? LanguageFilePath(LanguageFolder, language)
                                                   : fs::path();
    // A bad name left the path empty, and that is tested first. With ec, a file system error
    // counts as a missing file instead of throwing.
    if (file.empty() || !fs::is_regular_file(file, ec) ||
        !ReadLanguageFile(file, tables, dates, s_.options)) {
      prompts_.Message(LanguageMissingText, "Error", Buttons::Ok, Icon::Error);
      return false;
    }
  }

  Options& o = s_.options;
  bool failed = false;
  // Notes the key before trying it, so Written also holds keys whose write failed. One failure
  // does not stop the keys after it.
  auto write = [&](std::string_view key) {
    Written.emplace_back(key);
    if (!WriteOption(settings_, key, o)) failed = true;
  };

  // A number outside 0 to 2 counts as 0, so the index stays inside the table; 7, for example,
  // writes the first choice.
  o.MainGenerations = GenerationChoices[static_cast<std::size_t>(Generations < 0 || Generations > 2 ? 0 : Generations)][0];
  write("NRGENS");
  for (const auto& k : kChecksBeforeTexts) {
    o.*k.Option = this->*k.Control;
    write(k.Key);
    // The wording depends on the option just set, so the current tables follow at once, even when
    // the language stays.
    if (k.Option == &Options::ShowBaptism) UpdateBaptismWording(s_.language, o);
  }
  for (const auto& k : kTexts) {
    o.*k.Option = CutTo(this->*k.Control, SubmitterTextLength);
    write(k.Key);
  }
  for (const auto& k : kChecksAfterTexts) {
    o.*k.Option = this->*k.Control;
    write(k.Key);
    // The character set goes with the code page switch before it.
    if (k.Option == &Options::GTranslate) {
      o.GCharset = CharsetChoices[Charset == 1 ? 1 : 0];
      write("GCharset");
    }
  }
  // The order of typed numeric dates lives with the locale's values it overrides.
  const std::size_t order = DateOrder >= 1 && DateOrder <= 3 ? static_cast<std::size_t>(DateOrder) : 0;
  // The locale choice puts LocaleOrder in force, while the file gets the table's entry for the
  // choice itself.
  s_.dates.DateOrder = order == 0 ? LocaleOrder : DateOrderDigits[order][0];
  Written.emplace_back("iDate");
  // This key has its own section and does not go through write, so Written and failed are kept up
  // by hand.
  if (!settings_.WriteString(IntlSection, "iDate", DateOrderDigits[order])) failed = true;

  // Naming the current language again, in whatever letter case, drops the tables just read.
  if (!language.empty() && !SameLanguage(language, o.Language)) {
    o.Language = language;
    write("Language");
    s_.language = std::move(tables);
    // Only the month names are taken. dates was copied before the new DateOrder was set, so
    // assigning all of it would bring the old order back.
    s_.dates.DisplayMonthNames = dates.DisplayMonthNames;
    s_.dates.ParseMonthNames = dates.ParseMonthNames;
    // The new tables were read before ShowBaptism got its new value, so their wording has to be
    // set again.
    UpdateBaptismWording(s_.language, o);
    LanguageChanged = true;
  }

  // One message covers all failed writes.
  if (failed)
    prompts_.Message("The settings file cannot be written: " + settings_.Path().string() +
                         "\r\nThe options apply until the program ends.",
                     "Error", Buttons::Ok, Icon::Error);
  return true;
}

// ---- norv-cli --------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> OptionsControlValues(const OptionsDialog& d) {
  // Follows the order in which OK writes the keys, with the values the controls hold now, saved or
  // not.
  std::vector<std::pair<std::string, std::string>> out;
  auto flag = [](bool b) { return std::string(b ? "T" : "F"); };
  out.emplace_back("NRGENS", std::string(1, GenerationChoices[static_cast<std::size_t>(
                                                 d.Generations < 0 || d.Generations > 2 ? 0 : d.Generations)][0]));
  for (const auto& k : kChecksBeforeTexts) out.emplace_back(k.Key, flag(d.*k.Control));
  for (const auto& k : kTexts) out.emplace_back(k.Key, d.*k.Control);
  for (const auto& k : kChecksAfterTexts) {
    out.emplace_back(k.Key, flag(d.*k.Control));
    if (k.Option == &Options::GTranslate) out.emplace_back("GCharset", CharsetChoices[d.Charset == 1 ? 1 : 0]);
  }
  out.emplace_back("iDate", DateOrderDigits[d.DateOrder >= 1 && d.DateOrder <= 3
                                                ? static_cast<std::size_t>(d.DateOrder)
                                                : 0]);
  out.emplace_back("Language", d.LanguageText);
  return out;
}

// Returns an empty text on success, otherwise the reason for refusal. Only the control changes;
// the session and the settings file wait for OKBtnClick. Keys match in any letter case.
std::string SetOptionsControl(OptionsDialog& d, std::string_view key, std::string_view value) {
  auto same = [&](const char* name) { return UpperAscii(key) == UpperAscii(name); };
  if (same("NRGENS")) {
    const std::string v = UpperAscii(value);
    if (v == "A" || v == "AUTO") d.Generations = 0;
    else if (v == "3") d.Generations = 1;
    else if (v == "4") d.Generations = 2;
    else return "NRGENS must be A (Auto), 3 or 4";
    return {};
  }
  auto check = [&](const CheckKey& k) -> std::string {
    // The value must be exactly T or F; unlike the key, a lower-case letter is refused.
    if (value == "T") d.*k.Control = true;
    else if (value == "F") d.*k.Control = false;
    else return std::string(k.Key) + " must be T or F";
    return {};
  };
  for (const auto& k : kChecksBeforeTexts)
    if (same(k.Key)) return check(k);
  for (const auto& k : kChecksAfterTexts)
    if (same(k.Key)) return check(k);
  for (const auto& k : kTexts)
    if (same(k.Key)) {
      // A text that is too long is refused here, where FormShow and OK would cut it.
      if (value.size() > SubmitterTextLength)
        return std::string(k.Key) + " holds at most 70 characters";
      if (value.find_first_of("\r\n") != std::string_view::npos)
        return std::string(k.Key) + " cannot hold a line break";
      d.*k.Control = std::string(value);
      return {};
    }
  if (same("GCharset")) {
    const std::string v = UpperAscii(value);
    if (v == "UTF-8") d.Charset = 0;
    else if (v == "ANSI") d.Charset = 1;
    else return "GCharset must be UTF-8 or ANSI";
    return {};
  }
  if (same("iDate")) {
    const std::string v = UpperAscii(value);
    // The digit is turned into the control's choice: "0" or "mdy" sets 2, "2" or "ymd" sets 3.
    if (v.empty() || v == "LOCALE") d.DateOrder = 0;
    else if (v == "1" || v == "DMY") d.DateOrder = 1;
    else if (v == "0" || v == "MDY") d.DateOrder = 2;
    else if (v == "2" || v == "YMD") d.DateOrder = 3;
    else return "iDate must be DMY (1), MDY (0), YMD (2) or locale (empty)";
    return {};
  }
  if (same("Language")) {
    if (value.size() > LanguageTextLength) return "Language holds at most 8 characters";
    // Only the length was checked; a name with other characters is kept here and refused by OK.
    d.SetLanguageText(value);
    return {};
  }
  return "no option " + std::string(key) + " in the options dialog";
}

}  // namespace norv
