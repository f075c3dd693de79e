// Any bytes as a language file: the reader must not fault, every entry fits its capacity,
// and dates typed and shown with the month names it gave keep their length limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/options.h"
#include "storage/language.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norv;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  LanguageTables tables;
  DateContext dates;
  Options options;
  options.ShowBaptism = size > 0 && (data[0] & 1) != 0;
  ReadLanguageFile(in, tables, dates, options);

  for (std::size_t m = 1; m <= 12; ++m) Check(dates.DisplayMonthNames[m].size() <= 12);
  dates.DateSeparator = '/';
  dates.DateOrder = '1';
  dates.TodayOverride = "2024 3 7";
  const std::string typed[] = {"7 " + dates.DisplayMonthNames[3] + " 1900",
                               dates.DisplayMonthNames[12] + " 1850", "abt 1 2 1700", "1/2/3"};
  for (const std::string& t : typed) {
    Check(NormaliseDateText(dates, t).size() <= 30);
    const std::string stored = DateTextToStored(dates, t);
    Check(stored.size() <= 9);
    Check(FormatDate(dates, stored).size() <= 30);
  }
  return 0;
}
