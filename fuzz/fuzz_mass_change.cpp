// Any bytes as a GEN file, then mass changes over it: the plan must not fault on damaged
// records, the application must change exactly the planned fields, and the undo must
// give every record its fields and other facts back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "storage/gen_extras.h"
#include "storage/genfile.h"
#include "storage/undo.h"
#include "tools/mass_change.h"

namespace {

// Every field and the notes of every record, in number order.
std::vector<std::string> Texts(const norv::RecordStore& st, const norv::ExtrasStore& x) {
  using namespace norv;
  std::vector<std::string> out;
  PersonBuffer p;
  RelationshipBuffer r;
  for (unsigned n = 1; n <= MaxPersonNo; ++n)
    if (st.PersonAt(n)) {
      ClearPerson(p);
      LoadPerson(st, x, p, static_cast<PersonNo>(n));
      for (int i = 1; i <= PersonFieldCount; ++i) out.push_back(p.Field(i));
      out.push_back(p.Notes);
    }
  for (unsigned n = 1; n <= MaxRelNo; ++n)
    if (st.RelationshipAt(n)) {
      ClearRelationship(r);
      LoadRelationship(st, x, r, static_cast<RelNo>(n));
      for (int i = 1; i <= RelationshipFieldCount; ++i) out.push_back(r.Field(i));
      out.push_back(r.Notes);
    }
  return out;
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norv;
  Session s;
  GenLoadReport report;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  if (ReadGen(in, s, report) != GenReadResult::Loaded) return 0;

  // The first person's birth place and family name, and the empty text.
  std::string place, name;
  for (unsigned n = 1; n <= MaxPersonNo && place.empty(); ++n)
    if (s.store.PersonAt(n)) {
      LoadPerson(s.store, s.extras, s.person, static_cast<PersonNo>(n));
      place = s.person.Field(pfPlaceOfBirth);
      name = s.person.Field(pfLastName);
    }
  const std::vector<std::string> before = Texts(s.store, s.extras);
  const std::string extrasBefore = EncodeExtrasBody(s.extras);
  const struct {
    MassChangeMode mode;
    std::string oldText;
  } runs[] = {{MassChangeMode::Place, place}, {MassChangeMode::Source, ""},
              {MassChangeMode::FamilyName, name}};
  for (const auto& run : runs) {
    const MassChangePlan plan = PlanMassChange(s, run.mode, run.oldText, "Fuzzed");
    MassChangeResult result;
    {
      UndoStep step(s, "Mass change");
      result = ApplyMassChange(s, plan);
    }
    Check(result.Applied.size() + result.Stale.size() == plan.Changes.size(),
          "applied and stale fields do not add up to the plan");
    Check(result.Stale.empty(), "a planned field did not hold its old text");
    ResultReport(plan, result);
    if (result.Changes > 0) Check(UndoLast(s), "a mass change that changed the family left no step to undo");
    Check(Texts(s.store, s.extras) == before, "undo did not give the records their fields back");
    Check(EncodeExtrasBody(s.extras) == extrasBefore, "undo did not give the records their other facts back");
  }
  return 0;
}
