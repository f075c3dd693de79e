#include "storage/language.h"

#include <fstream>
#include <istream>
#include <string>
#include <system_error>

#include "core/text.h"
#include "core/unicode.h"
#include "platform/paths.h"

namespace norv {

namespace fs = std::filesystem;

namespace {

// Lines end in CR LF, or LF alone in a file edited on this system. Past the end of the
// input every line reads as empty. The files are Windows-1252, as old programs read
// them; a line in UTF-8 (a file saved by an editor of this system) is taken as it is.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}

  bool AtEnd() { return !in_ || in_.peek() == std::char_traits<char>::eof(); }

  std::string Next(std::size_t capacity) {
    std::string line;
    if (AtEnd() || !std::getline(in_, line)) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return CutTo(FromWindows1252OrUtf8(line), capacity);
  }

  // Whole lines, for the comparison with the section lines.
  std::string Next() { return Next(std::string::npos); }

 private:
  std::istream& in_;
};

// The "[Kinship]" section, when the file has one after the story words: "Key=word"
// lines, each key at most once. What the file does not name keeps its English word.
void ReadKinshipWords(LineReader& lines, KinshipWords& words) {
  words = KinshipWords{};
  while (!lines.AtEnd() && lines.Next() != KinshipSection) {
  }
  const std::pair<std::string_view, std::string KinshipWords::*> keys[] = {
      {"Child", &KinshipWords::Child},
      {"Parent", &KinshipWords::Parent},
      {"Sibling", &KinshipWords::Sibling},
      {"NieceOrNephew", &KinshipWords::NieceOrNephew},
      {"UncleOrAunt", &KinshipWords::UncleOrAunt},
  };
  while (!lines.AtEnd()) {
    const std::string line = lines.Next();
    if (line.starts_with("[")) break;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    for (const auto& [key, member] : keys)
      if (line.compare(0, eq, key) == 0) words.*member = CutTo(line.substr(eq + 1), LanguageLabelCapacity);
  }
}

}  // namespace

void UpdateBaptismWording(LanguageTables& tables, const Options& options) {
  tables.LanguageLabel[7] = options.ShowBaptism ? tables.LanguageLabel[6] : tables.LanguageLabel[5];
  tables.BaptismWord = options.ShowBaptism ? tables.ReportLabel[3] : tables.ReportLabel[4];
}

void ReadLanguageFile(std::istream& in, LanguageTables& tables, DateContext& dates,
                      const Options& options) {
  LineReader lines(in);
  lines.Next();  // a heading for whoever edits the file
  for (int m = 1; m <= 12; ++m) dates.DisplayMonthNames[m] = lines.Next(MonthNameCapacity);
  lines.Next();
  for (int i = 1; i <= 23; ++i) tables.LanguageLabel[i] = lines.Next(LanguageLabelCapacity);

  while (!lines.AtEnd() && lines.Next() != ReportTitleSection) {
  }
  // Up to and including "[Rep13]": the first 16 lines are titles, even "[Rep13]" itself
  // when it comes early; titles it leaves out keep what they held.
  for (int i = 1; !lines.AtEnd(); ++i) {
    const std::string line = lines.Next();
    if (i < static_cast<int>(tables.ReportTitles.size()))
      tables.ReportTitles[i] = CutTo(line, ReportTitleCapacity);
    if (line == ReportTextSection) break;
  }
  for (int i = 1; i <= 16; ++i) tables.ReportText[i] = lines.Next(ReportTextCapacity);
  lines.Next();
  for (int i = 1; i <= 20; ++i) tables.ReportLabel[i] = lines.Next(ReportLabelCapacity);
  ReadKinshipWords(lines, tables.Kinship);

  SetParseMonthsFromDisplay(dates);
  UpdateBaptismWording(tables, options);
}

bool ReadLanguageFile(const fs::path& file, LanguageTables& tables, DateContext& dates,
                      const Options& options) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  ReadLanguageFile(in, tables, dates, options);
  return true;
}

fs::path LanguageFilePath(const fs::path& folder, std::string_view language) {
  const std::string name = std::string(language) + std::string(LanguageFileExtension);
  const fs::path exact = folder / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  const std::string wanted = UpperAscii(name);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (UpperAscii(it->path().filename().string()) == wanted) return it->path();
  }
  return exact;
}

fs::path LanguageFilePath(std::string_view language) {
  return LanguageFilePath(platform::ProgramDataFolder(), language);
}

}  // namespace norv
