#pragma once
// The family reports: the family group of a person with every descendant group below
// it, the count of people by family name, and the descendant and ancestor stories.
#include <string>
#include <vector>

#include "reports/context.h"

namespace norv::reports {

void FamilyGroup(ReportContext& ctx);
void FamilySummary(ReportContext& ctx);
// The descendant story (kind 15) or the ancestor story (16), by the run's kind.
void Story(ReportContext& ctx);

inline constexpr std::size_t StoryListCapacity = 5000;


// The story list of the current person, breadth first, at most StoryListCapacity
// entries (truncated tells that more were met). Clears every mark, then marks the people
// of the list "S".
std::vector<StoryEntry> BuildStoryList(Session& s, ReportKind kind, int nrOfLevels, bool showNotes,
                                       bool* truncated);

}  // namespace norv::reports
