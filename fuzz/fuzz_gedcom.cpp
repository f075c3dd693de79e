// GEDCOM import of any bytes: never a crash, a hang or a read outside a buffer, and the
// family afterwards is walkable and can be written as GEDCOM 5.5.1 and 7.0. The first byte chooses
// the options the import reads.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/records.h"
#include "gedcom/export.h"
#include "gedcom/import.h"
#include "storage/genfile.h"
#include "storage/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  norv::Session s;
  if (size > 0) {
    s.options.GTranslate = (data[0] & 1) != 0;
    s.options.ShowLDSDetails = (data[0] & 2) != 0;
    s.options.Debug = (data[0] & 4) != 0 ? '1' : '0';
    ++data;
    --size;
  }
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream log, trace;
  norv::ReadGedcom(in, s, log, &trace);
  s.store.UpdateScanLimits();
  for (unsigned p = 1; p <= s.store.PersonScanLimit; ++p)
    norv::RelationshipsOf(s.store, static_cast<norv::PersonNo>(p));
  for (unsigned r = 1; r <= s.store.RelScanLimit; ++r)
    norv::ChildrenOf(s.store, static_cast<norv::RelNo>(r));
  std::ostringstream gen;
  norv::WriteGen(gen, s);
  // Whatever was read, the extras included, is written again in both versions.
  std::ostringstream seven, five;
  norv::WriteGedcom(seven, s, norv::KinshipChoice::All, 1, norv::GedcomVersion::V70);
  norv::WriteGedcom(five, s, norv::KinshipChoice::All, 1, norv::GedcomVersion::V551);
  return 0;
}
