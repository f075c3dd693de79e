// Any bytes as the body of the extras inside a GEN file: the reader must not fault, what it
// reads must write and read back to the same extras, and the edits that walk the extras
// (removing and renumbering records) must end. The same body framed with a right check
// value after two records goes through the GEN file reader: the records always load.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/records.h"
#include "storage/gen_extras.h"
#include "storage/genfile.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::abort();
}

std::string Save(norv::Session& s) {
  std::ostringstream out;
  norv::WriteGen(out, s);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace norv;
  const std::string body(reinterpret_cast<const char*>(data), size);

  ExtrasStore x;
  std::string problem;
  if (DecodeExtrasBody(body, x, problem)) {
    const std::string once = EncodeExtrasBody(x);
    ExtrasStore y;
    if (!DecodeExtrasBody(once, y, problem) || !(x == y)) Fail("extras do not read back the same");
    if (EncodeExtrasBody(y) != once) Fail("extras do not write the same bytes twice");
    const auto persons = x.PersonsWithExtras();
    if (!persons.empty()) x.RemovePerson(persons.front());
    x.RemoveRelationship(1);
    x.Renumber([](PersonNo p) -> PersonNo { return p % 3 == 0 ? 0 : p; },
               [](RelNo r) -> RelNo { return r > 1 ? r - 1 : 0; });
    x.Merge(std::move(y), [](PersonNo p) -> PersonNo { return p; },
            [](RelNo r) -> RelNo { return r; });
  } else if (problem.empty()) {
    Fail("a refused body gives no reason");
  }

  // Person 1 and relationship 1, then the body in its units.
  Session s;
  RecordStore& st = s.store;
  PersonBuffer p;
  ClearPerson(p);
  p.SetField(pfSex, "M");
  StorePerson(st, s.extras, p, 1);
  RelationshipBuffer r;
  ClearRelationship(r);
  StoreRelationship(st, s.extras, r, 1);
  st.PersonCount = 1;
  st.RelCount = 1;
  std::string file = Save(s);
  const std::string payload = FrameExtrasBody(body);
  for (std::size_t at = 0; at < payload.size(); at += ExtrasUnitPayload)
    file += ExtrasUnitKind + payload.substr(at, ExtrasUnitPayload);

  Session t;
  GenLoadReport report;
  std::istringstream in(file);
  if (ReadGen(in, t, report) != GenReadResult::Loaded) Fail("the file does not load");
  if (t.store.PersonCount != 1 || t.store.RelCount != 1) Fail("the records did not load");
  t.CurrentPerson = t.header.CurrentPerson;
  const std::string saved = Save(t);
  Session u;
  GenLoadReport report2;
  std::istringstream in2(saved);
  if (ReadGen(in2, u, report2) != GenReadResult::Loaded || !report2.Problems.empty())
    Fail("the saved file does not load cleanly");
  if (!(u.extras == t.extras)) Fail("the saved extras do not load the same");
  return 0;
}
