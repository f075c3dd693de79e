// The report, reports commands of norv-cli.
#include <vector>

#include "cli/cli.h"
#include "cli/report_devices.h"

namespace norv::cli {

ReportDeviceFactories& ReportDevices() {
  static ReportDeviceFactories factories;
  return factories;
}

void AddReportCommands(std::vector<Command>& /*table*/) {}

}  // namespace norv::cli
