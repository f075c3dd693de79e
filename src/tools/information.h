#pragma once
// The information window and the Soundex calculator: two small dialogs of the Tools menu
// whose behaviour is a line or two each.
#include "core/version.h"
#include <string>
#include <string_view>

#include "core/store.h"

namespace norv {

inline constexpr const char* InformationCaption = "About";
inline constexpr const char* InformationTitle = "Norv Family Tree";
inline constexpr const char* InformationVersion = VersionLabel;
// The window has no context of its own in the old help file; its page is this one.
inline constexpr int InformationHelpContext = 37;
inline constexpr int SoundexHelpContext = 36;

// The two counts the window shows when it becomes active.
struct InformationCounts {
  std::string People;
  std::string Relationships;
};
InformationCounts CountsOf(const RecordStore& store);

// What the Soundex calculator shows for a typed family name: its codes after the blanks
// around it are gone, so that " Smith" and "Smith " code as "Smith" does.
std::string SoundexOfTyped(std::string_view name);

}  // namespace norv
