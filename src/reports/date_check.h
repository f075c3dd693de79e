#pragma once
// The date check: every pair of dates of a person, the person's relationships, parents
// and children that cannot both be right, printed under the person's line.
#include <string>
#include <string_view>

#include "reports/context.h"

namespace norv::reports {

// The report routine.
void DateCheck(ReportContext& ctx);

// A stored date as the checks compare it: the first eight characters (no qualifier),
// trailing blanks removed. Empty when the date has no year of digits (a year may be
// right-aligned with leading blanks), because a date without a year tells nothing.
std::string CheckedDate(std::string_view stored);

// d1 later than d2, compared at the precision of the less precise of the two: a date
// known to the year only is neither before nor after a full date of the same year.
bool DateAfter(std::string_view d1, std::string_view d2);

}  // namespace norv::reports
