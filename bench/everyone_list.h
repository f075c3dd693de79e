#pragma once
// What the report benchmarks share: the generated 65534-person family with the English
// language file, a report table whose Selected People lists every person at the run's
// level, and the timing helpers.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "generate_family.h"
#include "reports/report_units.h"
#include "reports/run.h"
#include "storage/language.h"

namespace norv::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The generated family, made once; today is fixed so that footers do not change.
inline Session& Family() {
  static Session* s = [] {
    auto* session = new Session;
    GenerateFamily(*session, FamilyOptions{});
    ReadLanguageFile(std::filesystem::path(NORV_SHARE_DIR) / "ENGLISH.LNG", session->language,
                     session->dates, session->options);
    session->dates.TodayOverride = "2000 1 1";
    return session;
  }();
  return *s;
}

// Every person, in number order, in the find entry list, printed as Selected People.
inline void ListEveryPerson(reports::ReportContext& ctx) {
  Session& s = ctx.S();
  s.FindEntries.Clear(false);
  for (unsigned n = 1; n <= MaxPersonNo; ++n)
    if (s.store.PersonAt(n)) s.FindEntries.Add(static_cast<PersonNo>(n), ecPerson, "", "", "");
  reports::PrintFoundPersons(ctx);
}

inline const reports::ReportRegistry& BenchReports() {
  static const reports::ReportRegistry r = [] {
    reports::ReportRegistry reg;
    reg.Register(reports::ReportKind::SelectedPeople, ListEveryPerson);
    return reg;
  }();
  return r;
}

// A level-3 run of everyone on the device, pages first to last, as the report dialog's OK
// leaves it.
inline void PrepareEveryone(reports::ReportContext& ctx, reports::ReportDevice& device,
                            reports::OutputTarget target, int first, int last) {
  ctx.session = &Family();
  ctx.device = &device;
  ctx.Kind = reports::ReportKind::SelectedPeople;
  ctx.Target = target;
  ctx.Title = "Everyone";
  ctx.LevelOfDetail = 3;
  reports::PrepareRun(ctx, reports::PaperA4);
  reports::SetPageRange(ctx, first, last);
}

}  // namespace norv::bench
