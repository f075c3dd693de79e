/*
 * Turns the page lengths and print switches of the options into dialog text and back. FormShow
 * fills the controls from the options, and OKBtnClick parses them, copies them into the options
 * and writes the settings file. Lengths are stored as whole tenths of an inch; centimetres exist
 * only in the text, so both directions must see the same Metric(). FormShow has to run before
 * OKBtnClick, because the length texts start out empty and an empty text is refused.
 */
#include "reports/page_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/prompts.h"

namespace norv::reports {

namespace {

// Entry i here, entry i of kFields, controls.Lengths[i] and the PageLength value i all mean the
// same length, so a new or moved field must change in all of them together.
constexpr std::array<std::string_view, PageLengthCount> kKeys = {
    "Left", "Right", "Top", "Bottom", "GenIndent", "BoxWidth", "SelDatesOffset", "SelNumberOffset"};

int Options::*const kFields[PageLengthCount] = {
    &Options::Left,     &Options::Right,          &Options::Top,           &Options::Bottom,
    &Options::GenIndent, &Options::BoxWidth, &Options::SelDatesOffset, &Options::SelNumberOffset};

constexpr double CmPerInch = 2.54;
// Beyond any paper: keeps the arithmetic far from overflow.
constexpr double LargestLength = 100000;

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

std::optional<double> ParseDecimal(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  double whole = 0, scale = 0;
  bool digits = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
      if (point) {
        scale /= 10;
        whole += (c - '0') * scale;
      } else {
        // Capping at each digit keeps a very long run of digits finite; the cap stays above
        // LargestLength even after division by 2.54.
        whole = std::min(whole * 10 + (c - '0'), LargestLength * 100);
      }
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
      scale = 1;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return whole;
}

}  // namespace

std::string_view PageLengthKey(PageLength f) { return kKeys[static_cast<std::size_t>(f)]; }

std::string FormatPageLength(int tenths, bool metric) {
  // Tenths of an inch are whole in one decimal; in centimetres one decimal is within the
  // stored value's own step, so the value shown reads back as the value stored.
  double v = tenths / 10.0;
  // Worked example: 8 tenths give 0.8 inch, 2.032 cm, shown as "2.0"; reading back, 2.0 / 2.54 x
  // 10 is 7.87, plus 0.4 is 8.27, which truncates to 8 again.
  if (metric) v *= CmPerInch;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::optional<int> ParsePageLength(std::string_view text, bool metric) {
  auto v = ParseDecimal(text);
  if (!v) return std::nullopt;
  double inches = metric ? *v / CmPerInch : *v;
  inches = std::min(inches, LargestLength);
  // Adding 0.4 instead of 0.5 rounds a half down: 0.85 inch becomes 8, 0.87 becomes 9. The cap
  // above bounds the result near 1000000, well inside an int.
  return static_cast<int>(std::floor(inches * 10 + 0.4));
}

std::optional<int> ParseWholeNumber(std::string_view text) {
  text = Trimmed(text);
  // Nine digits at most make 999999999, which fits a 32-bit int, so the loop needs no overflow
  // check. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

PageSetupModel::PageSetupModel(Options& options, SettingsFile& settings,
                               platform::Prompts& prompts, PageLimits paper)
    : options_(options), settings_(settings), prompts_(prompts), paper_(paper) {}

void PageSetupModel::FormShow() {
  for (std::size_t i = 0; i < PageLengthCount; ++i)
    controls.Lengths[i] = FormatPageLength(options_.*kFields[i], Metric());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", options_.MinBoxFontSize);
  controls.MinBoxFontSize = buf;
  controls.PrintGen = options_.PrintGen;
  controls.PrintBoxHeading = options_.PrintBoxHeading;
  controls.ShrinkFonttoFit = options_.ShrinkFonttoFit;
  controls.PrintBoxBlankPages = options_.PrintBoxBlankPages;
  controls.SelPrintPersonNumber = options_.SelPrintPersonNumber;
}

bool PageSetupModel::OKBtnClick() {
  using platform::Buttons;
  using platform::Icon;
  // Values are collected here first, so a bad field further down returns false with the options
  // still untouched.
  std::array<int, PageLengthCount> tenths{};
  for (std::size_t i = 0; i < PageLengthCount; ++i) {
    auto v = ParsePageLength(controls.Lengths[i], Metric());
    if (!v) {
      prompts_.Message("'" + std::string(Trimmed(controls.Lengths[i])) +
                           "' is not a valid floating point value",
                       "Error", Buttons::Ok, Icon::Error);
      return false;
    }
    tenths[i] = *v;
  }
  auto fontSize = ParseWholeNumber(controls.MinBoxFontSize);
  if (!fontSize) {
    prompts_.Message("'" + std::string(Trimmed(controls.MinBoxFontSize)) +
                         "' is not a valid integer value",
                     "Error", Buttons::Ok, Icon::Error);
    return false;
  }
  // A reference into the array, so the corrected width reaches the options through the copy loop
  // below.
  int& boxWidth = tenths[static_cast<std::size_t>(PageLength::BoxWidth)];
  if (boxWidth < 10) {
    prompts_.Message("Box Width too small, defaulted to minimum", "", Buttons::Ok, Icon::None);
    boxWidth = 10;
  }
  for (std::size_t i = 0; i < PageLengthCount; ++i) options_.*kFields[i] = tenths[i];
  options_.MinBoxFontSize = *fontSize;
  options_.PrintGen = controls.PrintGen;
  options_.PrintBoxHeading = controls.PrintBoxHeading;
  options_.ShrinkFonttoFit = controls.ShrinkFonttoFit;
  options_.PrintBoxBlankPages = controls.PrintBoxBlankPages;
  options_.SelPrintPersonNumber = controls.SelPrintPersonNumber;
  // Runs between the copying and the writing, so the file receives the values as this call leaves
  // them.
  ClampPageOptions(options_, paper_.PaperWidth, paper_.PaperHeight);

  bool written = true;
  // The write stands before the && on purpose: after one failure the remaining keys are still
  // written, and written stays false.
  for (std::string_view key : kKeys) written = WriteOption(settings_, key, options_) && written;
  for (std::string_view key : {"PrintGen", "PrintBoxHeading", "ShrinkFonttoFit",
                               "MinBoxFontSize", "PrintBoxBlankPages", "SelPrintPersonNumber"})
    written = WriteOption(settings_, key, options_) && written;
  if (!written)
    prompts_.Message("The page setup could not be saved in " + settings_.Path().string(), "Error",
                     Buttons::Ok, Icon::Error);
  // Set even when the file could not be written, since the options in memory have changed by then.
  saved_ = true;
  return true;
}

}  // namespace norv::reports
