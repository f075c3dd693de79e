#pragma once
// A console reporter that also keeps each benchmark's real time per iteration (in the
// unit the benchmark reports): the median of the repetitions when there are several,
// else the one run. The benchmark programs print their ratios from it at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace norv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        median_[name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Iteration)
        single_[name] = r.GetAdjustedRealTime();
    }
  }

  // Time per iteration, or 0 when the benchmark did not run.
  double Time(const std::string& name) const {
    if (auto it = median_.find(name); it != median_.end()) return it->second;
    if (auto it = single_.find(name); it != single_.end()) return it->second;
    return 0;
  }

 private:
  std::map<std::string, double> median_, single_;
};

}  // namespace norv::bench
