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
    "notes or sources not found or not used",
    "dates kept in the notes",
    "names: text after the family name, or a second name",
    "lines with characters replaced",
    "links not made (FAMC, CHIL, HUSB, WIFE)",
    "values cut to their field",
    "sexes taken from the partner's role in a family",
};

std::string TimeText(std::chrono::steady_clock::duration d) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%2lld:%2lld:%2lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return buf;
}

}  // namespace

// A message of the second pass about a line read long before: it names that line.
void LogAt(ImportState& st, std::uint32_t line, std::string_view text, Look look) {
  st.logText.append("Line ").append(std::to_string(line)).append(" ").append(text).append("\n");
  ++st.counts.Errors;
  ++st.looks[static_cast<std::size_t>(look)];
}

void Log(ImportState& st, std::string_view text, Look look) {
  if (!st.headerWritten) {
    st.headerWritten = true;
    st.logText.append("Line ")
        .append(std::to_string(st.level0No))
        .append(" ")
        .append(st.level0Line)
        .append("\n");
  }
  LogAt(st, st.counts.LinesRead, text, look);
}

void NotImported(ImportState& st, int level, Tag tag, std::string_view message) {
  ++st.notImported[tag];
  st.skipTag = tag;
  st.skipLevel = level;
  if (!message.empty())
    Log(st, message);
  else
    ++st.notImportedUnlisted[tag];
}

// The summary first: the lines not imported by tag, the messages that need a look by
// kind, the records over the limit; then every message in the order of the file.
void WriteLog(ImportState& st) {
  std::string summary;
  if (!st.notImported.empty()) {
    // Each tag's count is of its own lines, as many as the messages about them; the lines
    // below them follow in brackets.
    struct Row {
      std::string tag;
      std::uint32_t n, below, unlisted;
    };
    auto count = [](const std::unordered_map<Tag, std::uint32_t>& m, Tag tag) {
      const auto it = m.find(tag);
      return it == m.end() ? std::uint32_t{0} : it->second;
    };
    std::vector<Row> tags;
    for (const auto& [tag, n] : st.notImported)
      tags.push_back({TrimRight(TagText(tag)), n, count(st.notImportedBelow, tag),
                      count(st.notImportedUnlisted, tag)});
    std::sort(tags.begin(), tags.end(), [](const Row& a, const Row& b) {
      return a.n != b.n ? a.n > b.n : a.tag < b.tag;
    });
    summary += "Lines not imported, by tag (the family file has no place for them):\n";
    // Lines of a tag that the log does not list one by one (below a field that holds
    // nothing of theirs) are said so.
    for (const Row& r : tags) {
      summary += "  " + r.tag + " " + std::to_string(r.n);
      if (r.unlisted == r.n)
        summary += ", not listed";
      else if (r.unlisted != 0)
        summary += ", " + std::to_string(r.n - r.unlisted) + " listed";
      if (r.below != 0)
        summary += " (and " + std::to_string(r.below) + (r.below == 1 ? " line" : " lines") + " below them)";
      summary += "\n";
    }
  }
  std::string looks;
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
  Trace(st, std::string(l.size() < 20 ? 20 - l.size() : 0, ' ') + l + ' ' +
                TimeText(now - st.last) + ' ' + TimeText(now - st.start));
  st.last = now;
}

void Progress(ImportState& st) {
  Trace(st, " Person " + std::to_string(st.personXrefs.size()) + "     Relationship " +
        std::to_string(st.familyXrefs.size()));
}

}  // namespace norv::gedcom_import
