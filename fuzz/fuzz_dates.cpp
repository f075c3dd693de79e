// Typed date texts of any bytes through every date operation: nothing may crash, hang or
// break the length limits of the stored and displayed forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/dates.h"

namespace {

// Aborts instead of using assert, so the check also holds in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void Check(bool ok) {
  if (!ok) std::abort();
}

norv::DateContext MakeContext(char separator, char order) {
  norv::DateContext ctx;
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Month names are stored from slot 1, so names[0], "Jan", lands in slot 1 and "Dec" in slot 12.
  for (std::size_t i = 1; i <= 12; ++i) ctx.DisplayMonthNames[i] = names[i - 1];
  norv::SetParseMonthsFromDisplay(ctx);
  ctx.DateSeparator = separator;
  ctx.DateOrder = order;
  // A fixed today keeps a failing input reproducible on any later day.
  ctx.TodayOverride = "2024 3 7";
  return ctx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Every input runs under 20 contexts, 5 separators by 4 orders. The separator '9' is itself a
  // digit, so it can also turn up inside a number.
  for (char separator : {'/', '.', '-', '9', ' '}) {
    for (char order : {'0', '1', '2', '9'}) {
      norv::DateContext ctx = MakeContext(separator, order);
      std::string shown = norv::NormaliseDateText(ctx, input);
      Check(shown.size() <= 30);
      std::string stored = norv::DateTextToStored(ctx, input);
      Check(stored.size() <= 9);
      Check(norv::ParseNumericDate(ctx, input).size() <= 9);
      Check(norv::ParseTextDate(ctx, input).size() <= 9);
      Check(norv::FormatDate(ctx, stored).size() <= 30);
      Check(norv::DateDifference(ctx, stored, input).size() <= 20);
    }
  }

  // From here the raw bytes go in where stored dates are expected, without passing through
  // DateTextToStored first.
  norv::DateContext ctx = MakeContext('/', '0');
  Check(norv::FormatDate(ctx, input).size() <= 30);
  // Seven bytes split into 3 and 4; empty input gives two empty halves.
  std::size_t half = size / 2;
  Check(norv::DateDifference(ctx, input.substr(0, half), input.substr(half)).size() <= 20);
  Check(norv::DateDifference(ctx, input, "").size() <= 20);
  int key = norv::BirthdayKey(input);
  Check(key >= 0 && key <= 99999);
  norv::DateParts parts = norv::StoredDateToParts(input);
  Check(norv::FormatLongDate(parts).size() <= 70);

  // Raw 16-bit parts from the first bytes, for the arithmetic at the ends of its range.
  if (size >= 12) {
    // Joins two bytes, low one first, into a signed value: FF FF gives -1 and 00 80 gives -32768.
    // Six parts use bytes 0 to 11, hence the size check.
    auto part = [&](std::size_t i) {
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8)));
    };
    norv::DateParts a{part(0), part(2), part(4)};
    norv::DateParts b{part(6), part(8), part(10)};
    for (norv::DateParts r : {norv::NormaliseDateParts(a), norv::AddDateParts(a, b),
                              norv::SubtractDateParts(a, b)}) {
      // Months stop at 11 because twelve must carry into the year. The year itself is not checked.
      Check(r.Month >= 0 && r.Month <= 11);
      Check(r.Day >= 0 && r.Day <= 31);
      Check(norv::FormatDifference(r).size() <= 20);
      Check(norv::FormatLongDate(r).size() <= 70);
    }
  }
  return 0;
}
