// Any bytes as a GEN file: the load must not fault, every walk over the family must end,
// and what loads must save and reload to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/display.h"
#include "core/records.h"
#include "storage/genfile.h"

namespace {

std::string Save(norv::Session& s) {
  std::ostringstream out;
  norv::WriteGen(out, s);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norv;
  Session s;
  s.dates.DisplayMonthNames = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  s.language.LanguageLabel[13] = "Married";
  s.language.LanguageLabel[14] = "Unmarried";
  GenLoadReport report;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  // A refused input is a valid outcome; only a family that loads goes on to the walks and the
  // round trip.
  if (ReadGen(in, s, report) != GenReadResult::Loaded) return 0;

  RecordStore& st = s.store;
  st.UpdateScanLimits();
  for (unsigned p = 1; p <= st.PersonScanLimit; ++p) {
    // Numbers up to the scan limit may be unoccupied, so gaps are skipped.
    if (!st.PersonAt(p)) continue;
    auto n = static_cast<PersonNo>(p);
    // The results of these walks are dropped: what counts is that each call returns without a
    // fault, whatever links the input held.
    for (RelNo r : RelationshipsOf(st, n)) {
      ChildrenOf(st, r);
      LoadRelationshipLine(s, r);
    }
    GetParents(st, n);
    LoadPersonLineSubst(s, n);
  }
  // Sorted before the first save, so the order it leaves is what the round trip has to preserve.
  SortAllChildren(st);

  std::string once = Save(s);
  Session again;
  GenLoadReport report2;
  std::istringstream in2(once);
  // Problems are tolerated in the first load, but not here, since WriteGen produced these bytes.
  if (ReadGen(in2, again, report2) != GenReadResult::Loaded || !report2.Problems.empty()) {
    std::fprintf(stderr, "saved file does not load cleanly\n");
    std::abort();
  }
  // Compares one save with the next, not with the input, which may load without being byte for
  // byte what WriteGen writes.
  if (Save(again) != once) {
    std::fprintf(stderr, "saved file does not reload to the same bytes\n");
    std::abort();
  }
  return 0;
}
