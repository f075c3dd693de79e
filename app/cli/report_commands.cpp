// The report, reports commands of norv-cli.
#include <vector>

#include "cli/cli.h"

namespace norv::cli {

void AddReportCommands(std::vector<Command>& /*table*/) {}

}  // namespace norv::cli
