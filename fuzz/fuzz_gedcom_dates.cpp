// GEDCOM date and age values of any bytes, both versions both ways: nothing may crash or
// hang, every stored date fits its nine characters, and what the 7.0 writers give is 7.0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gedcom/gedcom7_date.h"
#include "gedcom/gedcom_date.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const norv::GedcomDate d5 = norv::ReadGedcomDate(input);
  Check(d5.Stored().size() <= 9);
  const norv::GedcomDate d7 = norv::ReadGedcom7Date(input);
  Check(d7.Stored().size() <= 9);
  (void)norv::IsGedcom7Date(input, norv::Gedcom7DateKind::Exact);
  (void)norv::IsGedcom7Date(input, norv::Gedcom7DateKind::Period);
  const norv::Gedcom7Text t = norv::GedcomDateTo7(input);
  Check(norv::IsGedcom7Date(t.Value));
  const norv::Gedcom7Text a = norv::GedcomAgeTo7(input);
  Check(norv::IsGedcom7Age(a.Value));
  for (const norv::GedcomDate& d : {d5, d7}) {
    const std::string w = norv::StoredDateToGedcom7(d.Stored());
    Check(w.empty() || norv::IsGedcom7Date(w));
  }
  const std::string raw = norv::StoredDateToGedcom7(input.substr(0, 9));
  (void)raw;
  return 0;
}
