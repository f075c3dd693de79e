// The import's error log: one line per message, in the order of the file, after a
// summary by kind; and the trace of its progress and timing (option "DEBUG").

#include "gedcom/import_state.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "core/text.h"

namespace norv::gedcom_import {

namespace {

// What the summary calls each kind of message.
constexpr std::array<const char*, static_cast<std::size_t>(Look::Count)> LookTexts = {
    "other messages",
    "notes or sources not found, pointers to nothing",
    "lines with characters replaced",
    "links not made (FAMC, CHIL, HUSB, WIFE)",
    "sexes taken from the partner's role in a family",
};

// Blanks pad hours, minutes and seconds to two places, zeros pad the milliseconds to three:
// 3723004 ms gives " 1: 2: 3.004". Hours are not wrapped at 24.
std::string TimeText(std::chrono::steady_clock::duration d) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%2lld:%2lld:%2lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return buf;
}

}  // namespace

// Appends at once, so callers must come in line order: FlushRecordLog and ResolvePointers sort
// their messages first. The kind indexes the counters unchecked and must stay below Look::Count.
void LogAt(ImportState& st, std::uint32_t line, std::string_view text, Look look) {
  st.logText.append("Line ").append(std::to_string(line)).append(" ").append(text).append("\n");
  ++st.counts.Errors;
  ++st.looks[static_cast<std::size_t>(look)];
  st.reportedLines.insert(line);
}

// Only queues a copy of the text; nothing is counted or written until FlushRecordLog.
void Log(ImportState& st, std::uint32_t line, std::string_view text, Look look) {
  st.messages.push_back({line, std::string(text), look});
}

// Must run while level0No and level0Line still belong to the record whose messages are queued, or
// they go under the wrong heading.
void FlushRecordLog(ImportState& st) {
  if (st.messages.empty()) return;
  // Stable, so that several messages on one line keep the order they were logged in.
  std::stable_sort(st.messages.begin(), st.messages.end(),
                   [](const Message& a, const Message& b) { return a.Line < b.Line; });
  // The heading bypasses LogAt, so it is neither counted as an error nor marked as a reported
  // line.
  st.logText.append("Line ").append(std::to_string(st.level0No)).append(" ");
  st.logText.append(st.level0Line).append("\n");
  for (const Message& m : st.messages) LogAt(st, m.Line, m.Text, m.Kind);
  st.messages.clear();
}

namespace {

void CountsByPath(std::string& summary, const std::map<std::string, std::uint32_t>& counts,
                  const char* heading) {
  if (counts.empty()) return;
  std::vector<std::pair<std::string, std::uint32_t>> paths(counts.begin(), counts.end());
  // The map hands over the paths sorted by name, and the stable sort keeps that order among equal
  // counts: A 2, B 5, C 2 comes out as B, A, C.
  std::stable_sort(paths.begin(), paths.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  summary += heading;
  for (const auto& [path, n] : paths) summary += "  " + path + " " + std::to_string(n) + "\n";
}

}  // namespace

// The summary first: what the extras keep by tag path, the messages that need a look by
// kind, the records over the limit; then every message in the order of the file.
void WriteLog(ImportState& st) {
  std::string summary;
  CountsByPath(summary, st.kept,
               "Kept beside the records, by tag (the family file has no field for them; they "
               "are written back on export):\n");
  CountsByPath(summary, st.keptOriginals,
               "Kept as the file gave them, beside the field that holds them in its own form:\n");
  std::string looks;
  // Starts at 1 because kind 0, the other messages, needs no look. LookTexts must follow the order
  // of the Look values.
  for (std::size_t k = 1; k < st.looks.size(); ++k)
    if (st.looks[k] != 0) looks += "  " + std::to_string(st.looks[k]) + " " + LookTexts[k] + "\n";
  if (!looks.empty()) summary += "Messages that need a look:\n" + looks;
  for (int person = 1; person >= 0; --person) {
    const std::uint32_t over = person ? st.counts.PeopleOverLimit : st.counts.FamiliesOverLimit;
    if (over == 0) continue;
    summary += std::to_string(over) + (person ? " People" : " Families") +
               " not imported: the family file holds at most " +
               std::to_string(person ? MaxPersonNo : MaxRelNo) + "\n";
  }
  // Without a summary both headings are left out and the log starts with its first message.
  if (!summary.empty()) st.logOut << "Summary\n" << summary << "Messages\n";
  st.logOut << st.logText;
  st.logText = {};
}

void Trace(ImportState& st, const std::string& text) {
  if (st.trace) *st.trace << text << '\n';
}

void Timing(ImportState& st, const char* label) {
  if (!st.trace) return;
  auto now = std::chrono::steady_clock::now();
  std::string l = label;
  // The size is unsigned, so it is tested before the subtraction: a label of 5 characters gets 15
  // blanks, one of 25 gets none instead of a huge count.
  Trace(st, std::string(l.size() < 20 ? 20 - l.size() : 0, ' ') + l + ' ' +
                TimeText(now - st.last) + ' ' + TimeText(now - st.start));
  // Uses the time taken before the trace was written, so that writing counts towards the next
  // step.
  st.last = now;
}

void Progress(ImportState& st) {
  Trace(st, " Person " + std::to_string(st.personXrefs.size()) + "     Relationship " +
        std::to_string(st.familyXrefs.size()));
}

}  // namespace norv::gedcom_import
