#pragma once
// The text file target: the report's lines in UTF-8 ending in LF, or (the "TxtAnsi"
// option) in Windows-1252 ending in CR LF as old programs read them, written to a
// temporary file beside the chosen one and moved into its place only when the run has
// finished, so a cancelled or failed run leaves an old file as it was.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "reports/context.h"

namespace norv::reports {

// The name the dialog's choice is saved under: folders kept whole; only the file name's
// own extension becomes ".TXT", except that a typed ".txt" in any letter case is kept.
std::string TextFileName(std::string_view chosen);

class TextFileSink : public LineSink {
 public:
  // Opens a fresh temporary file beside target; Ok() tells whether that worked. ansi:
  // the Windows-1252 form with CR LF (characters it lacks written as their stand-ins).
  explicit TextFileSink(std::filesystem::path target, bool ansi = false);
  ~TextFileSink() override;  // removes the temporary file unless committed
  TextFileSink(const TextFileSink&) = delete;
  TextFileSink& operator=(const TextFileSink&) = delete;

  bool Ok() const { return error_.empty(); }
  bool WriteLine(std::string_view line) override;
  std::string Error() const override { return error_; }
  std::size_t LinesWritten() const { return lines_; }
  // Flushes and closes the temporary file and renames it over the target. False (and
  // the target untouched) when any write, the close or the rename failed.
  bool Commit();

 private:
  // Lines are collected and written some tens of KB at a time.
  static constexpr std::size_t FlushSize = 64 * 1024;
  bool Flush();


  std::filesystem::path target_, temp_;
  std::ofstream out_;
  std::string buffer_;
  std::string error_;
  std::size_t lines_ = 0;
  bool ansi_ = false;
  bool committed_ = false;
};

// Runs the report of ctx (Target File) into the file: the whole run, then the file is
// moved into place when the run finished, was not cancelled and printed something. The
// device of ctx measures. False with ctx.FailureMessage set otherwise (and for "Nothing
// to print ..."); the old file is then kept.
bool RunToTextFile(ReportContext& ctx, const std::filesystem::path& file);

}  // namespace norv::reports
