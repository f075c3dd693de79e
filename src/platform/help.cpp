/*
 * Maps a help context number to the name of its page with a single switch, keeping no state and
 * opening nothing itself.
 */
#include "platform/help.h"

namespace norv::platform {

std::string HelpPageFor(int context) {
  switch (context) {
    case 4: return "find.html";
    case 5: return "findlist.html";
    case 6: return "edit.html";
    case 7: return "bookmarks.html";
    case 8: return "reports.html";
    case 9: return "preview.html";
    case 10: return "page-setup.html";
    case 12: return "options.html";
    case 21: return "add.html";
    case 27: return "getting-started.html";
    case 32: return "support.html";
    case 33: return "mass-change.html";
    case 34: return "easy-find.html";
    case 35: return "date-calculator.html";
    case 36: return "soundex.html";
    case 37: return "information.html";
    case 42: return "whats-new.html";
    // Numbers without a case, such as 11, end here, so the caller gets a page name for any number.
    default: return HelpContentsPage;
  }
}

}  // namespace norv::platform
