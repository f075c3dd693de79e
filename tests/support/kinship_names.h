#pragma once
// The names the kinship report gives the links between two persons, for the tests.
#include <string>
#include <vector>

#include "core/records.h"
#include "reports/kinship_report.h"

namespace norv::test {

inline std::vector<std::string> KinshipNames(const RecordStore& s, PersonNo p1, PersonNo p2) {
  std::vector<std::string> names;
  for (const reports::KinshipLink& l : reports::FindKinship(s, p1, p2).Links)
    names.push_back(reports::RelationName(l.A, l.B, SexOf(s, p1), l.IsPerson()));
  return names;
}

}  // namespace norv::test
