#pragma once
// The person and relationship blocks most reports print people with, at a level of
// detail from 0 to 6:
//   0  name line; birth and death             | relationship line
//   1  one line: name, sex, dates (PersonNo)  | relationship line; partner at level 1
//   2  name line with sex, PersonNo, REFN...  | as level 1
//   3  level 2 and every event, LDS, notes    | level 1, divorce, notes
//   4  level 3, father and mother at level 1  | level 3, sealing, children at level 1
//   5  the first five lines of the address    | nothing
//   6  name, birth, death, AFN, LDS           | level 1, divorce, sealing
// They print through TreeLine and Emit, so a block is indented with connectors in the
// trees and flush left in the lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/context.h"

namespace norv::reports {

inline constexpr int MaxLevelOfDetail = 6;

// Prints person p at the level; nothing for 0.
void PersonBlock(ReportContext& ctx, PersonNo p, int level);
// The level-1 person line where it is one line (not set in columns): name, sex, dates
// and the number under the page setting, exactly as PersonBlock prints it, but read
// straight from p's packed record into out, which is cleared first.
void AppendPersonLine(const Session& s, const PageSettings& page, PersonNo p,
                      const std::uint8_t* rec, std::string& out);
// Prints relationship r seen from a person of that sex; nothing for 0 or when the run's
// level of detail is 5.
void RelationshipBlock(ReportContext& ctx, RelNo r, int level, char sex);
// One dated, placed event under its label; nothing when date and place are both empty,
// unless bare (a fact that says only that it happened: the label alone).
void EventLine(ReportContext& ctx, std::string_view label, std::string_view date,
               std::string_view place, bool bare = false);
// Every relationship of p in list order at the run's level.
void PersonRelationships(ReportContext& ctx, PersonNo p);
// The partner of r (the wife when sex is "M") at the run's level, one generation deeper.
void SpouseLine(ReportContext& ctx, RelNo r, char sex);
// p at the run's level with its generation number as the label.
void PersonWithGen(ReportContext& ctx, PersonNo p);

// The lines of an address as the editor's address box shows them: its own line breaks
// and a wrap at the box's width in characters.
std::vector<std::string> AddressLines(std::string_view address);

}  // namespace norv::reports
