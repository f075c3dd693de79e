#pragma once
// The devices `norv-cli report` draws on. The text file needs only measuring, which the
// Qt-free standard metrics do; a PDF needs Qt. The part of the build that has Qt sets
// the factories below before the commands run (e.g. from a static object in a file of
// app/cli/ compiled only with the GUI); while a factory is null the command refuses the
// option that needs it.
#include <memory>
#include <string>

#include "reports/canvas.h"
#include "reports/context.h"

namespace norv::cli {

struct ReportDeviceFactories {
  // A PDF file of that paper at path: the device, or null with error set.
  std::unique_ptr<reports::FileReportDevice> (*pdf)(const std::string& path,
                                                    reports::PaperSize paper,
                                                    std::string& error) = nullptr;
  // The device that measures a text file run as the preview does; null: standard metrics.
  std::unique_ptr<reports::ReportDevice> (*screen)(reports::PaperSize paper) = nullptr;
};
ReportDeviceFactories& ReportDevices();

}  // namespace norv::cli
