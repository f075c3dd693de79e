#pragma once
// The settings file: an initialisation file of "[section]" lines and "key=value" lines,
// read once at start-up into the options and written key by key by the dialogs.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/dates.h"
#include "core/options.h"

namespace norv {

inline constexpr std::string_view SettingsFileName = "NorvFT.INI";
inline constexpr std::string_view LegacySettingsFileName = "VORDA.INI";
inline constexpr std::string_view SettingsSection = "NorvFT";
// Section of the settings file that can override the locale's date and measure values.
inline constexpr std::string_view IntlSection = "intl";

// Longest text value a read returns, before the option's own capacity cuts it.
inline constexpr std::size_t SettingsTextLimit = 254;
// An integer value is read from at most this many characters.
inline constexpr std::size_t SettingsIntegerLimit = 49;
// Lines taken over from the predecessor's file are cut to this length.
inline constexpr std::size_t LegacyLineLimit = 255;

// One initialisation file. Every read looks at the file as it is now, every write goes
// straight to it; nothing is cached. Section and key names match without regard to case.
class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& Path() const { return file_; }

  // The value of the key with its surrounding blanks removed; nothing when the file,
  // the section or the key is missing.
  std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;

  // Up to 254 characters, then cut to capacity.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback,
                         std::size_t capacity = SettingsTextLimit) const;
  // True exactly when the value begins with an upper-case "T".
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  // A decimal number; a value that is not one reads as 0.
  int ReadInt(std::string_view section, std::string_view key, int fallback) const;
  // The first character; an empty value gives the fallback.
  char ReadChar(std::string_view section, std::string_view key, char fallback) const;

  // Each write replaces the key in its section or adds it (and the section) at the end,
  // keeps every other line as it was and replaces the file in one step, creating the
  // folder when needed. False when the file could not be written; it is then unchanged.
  // A value is cut at its first line break, which the file could not hold.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);
  bool WriteInt(std::string_view section, std::string_view key, int value);

  // While one lives, reads take the file as it was when it was made instead of reading
  // it again for every key: for reading many keys at once, with no write in between.
  class Snapshot {
   public:
    explicit Snapshot(const SettingsFile& settings);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

   private:
    const SettingsFile& settings_;
  };

 private:
  std::filesystem::path file_;
  // The file's content while a Snapshot lives; nothing in it when the file was missing
  // or unreadable.
  mutable std::optional<std::optional<std::string>> snapshot_;
};

// The settings file in the user's configuration folder.
std::filesystem::path SettingsFilePath();

// When folder has no "NorvFT.INI" but the predecessor's "VORDA.INI", creates the former
// from the latter under the section "[NorvFT]". True when it did so.
bool LegacySettingsMigration(const std::filesystem::path& folder);

// The date separator and the date order ("0" month first, "1" day first, "2" year first)
// that a date format of the strftime kind ("%d.%m.%Y") stands for; "9" where it has none.
std::pair<char, char> DateValuesFromFormat(std::string_view format);

// The date order of the user's locale ("0" month first, "1" day first, "2" year first,
// "9" when it has none), whatever the settings file says.
char LocaleDateOrder();

// The date separator, date order and measurement system: from the settings file's
// "[intl]" section where it has the key, else from the user's locale, else "9", "9", "0".
void ReadInternationalValues(const SettingsFile& settings, Options& options, DateContext& dates);

// Takes over the predecessor's file when needed, then reads the international values
// and every key of section "NorvFT"; missing keys take their defaults.
void ReadSettings(SettingsFile& settings, Options& options, DateContext& dates);

// Holds the page values to their ranges: margins and the selected-person columns within
// the paper (tenths of an inch; by default a size no paper reaches), GenIndent 0 to 100,
// BoxWidth 10 to 200, MinBoxFontSize 1 to 72. Reading the settings applies it, so a
// damaged or hand-edited file cannot ask for a page without room.
void ClampPageOptions(Options& o, int paperWidth = 1000, int paperHeight = 1000);

// Writes the option of the named key of section "NorvFT" ("Upper", "Left", "SUBM",
// "File1" ...) from options, in the key's own encoding. False for an unknown key or
// when the file could not be written.
bool WriteOption(SettingsFile& settings, std::string_view key, const Options& options);

// "File1" to "File4" from the recent-file list.
bool WriteRecentFiles(SettingsFile& settings, const Options& options);

}  // namespace norv
