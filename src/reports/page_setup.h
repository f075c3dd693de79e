#pragma once
// The page setup dialog TPageSet1: the margins, the tree indent, the box chart's and the
// selected-person lines' layout, shown in inches or, when the system measures metric,
// in centimetres, and written to the settings file on OK.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/options.h"
#include "storage/settings.h"

namespace norv::platform {
class Prompts;
}

namespace norv::reports {

// The length fields in the order of the dialog; each a key of the settings file holding
// tenths of an inch.
enum class PageLength { Left, Right, Top, Bottom, GenIndent, BoxWidth, SelDatesOffset, SelNumberOffset };
inline constexpr std::size_t PageLengthCount = 8;

struct PageSetupControls {
  // Left1, Right1, Top1, Bottom1, Indent1, BoxWidth1, SelDatesOffset1, SelNumberOffset1.
  std::array<std::string, PageLengthCount> Lengths;
  std::string MinBoxFontSize;  // MinBoxFontSize1
  bool PrintGen = false;              // PrintGenNrs
  bool PrintBoxHeading = false;       // PrintHeading1
  bool ShrinkFonttoFit = true;        // ShrinkFonttoFit1
  bool PrintBoxBlankPages = false;    // PrintBoxBlankPagesCheck1 (hidden)
  bool SelPrintPersonNumber = false;  // SelPrintPersonNumber1
  bool PrintLandscape = false;        // hidden, neither read nor saved
};

// The settings key of a length field.
std::string_view PageLengthKey(PageLength f);

// The paper the margins must stay within, in tenths of an inch.
struct PageLimits {
  int PaperWidth = 82;
  int PaperHeight = 116;
};

// A length of tenths of an inch as the dialog shows it: inches, or centimetres when
// metric, with one decimal ("0.8", "2.0").
std::string FormatPageLength(int tenths, bool metric);
// A typed length back to tenths of an inch (value x 10 + 0.4, truncated; centimetres
// divided by 2.54 first). Nothing when the text is not a plain non-negative decimal
// number (a decimal comma counts as a point).
std::optional<int> ParsePageLength(std::string_view text, bool metric);
// A whole number without sign or other characters around it (blanks aside).
std::optional<int> ParseWholeNumber(std::string_view text);

class PageSetupModel {
 public:
  // metric: the system's measurement is metric ("iMeasure" 0). paper limits the margins.
  PageSetupModel(Options& options, SettingsFile& settings, platform::Prompts& prompts,
                 PageLimits paper);

  PageSetupControls controls;
  const std::string Caption = "Page Setup";
  static constexpr int HelpContext = 10;
  bool Metric() const { return options_.Measure == '0'; }

  void FormShow();
  // Reads and checks every field: a field that is not a number is named in a message
  // and the dialog stays open (false). Otherwise the values are held to their ranges
  // (a box width under one inch is reported and set to the minimum), kept in the
  // options and written to the settings file; true: the dialog closes.
  bool OKBtnClick();
  // True once OK stored the values (the box chart must ask again).
  bool Saved() const { return saved_; }

 private:
  Options& options_;
  SettingsFile& settings_;
  platform::Prompts& prompts_;
  PageLimits paper_;
  bool saved_ = false;
};

}  // namespace norv::reports
