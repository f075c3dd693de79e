// The find, bookmarks commands of norv-cli.
#include <vector>

#include "cli/cli.h"

namespace norv::cli {

void AddFindCommands(std::vector<Command>& /*table*/) {}

}  // namespace norv::cli
