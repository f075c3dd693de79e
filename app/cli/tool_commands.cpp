// The the date calculator, change, options commands of norv-cli.
#include <vector>

#include "cli/cli.h"

namespace norv::cli {

void AddToolCommands(std::vector<Command>& /*table*/) {}

}  // namespace norv::cli
