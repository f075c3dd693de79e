/*
 * Gathers report lines in memory, writes them in blocks to a temporary file beside the target, and
 * renames that file over the target at the end. RunToTextFile lends the sink to the context while
 * Output_Report runs, and commits only when the run succeeded, was not cancelled and started a
 * page. The first error sticks: later writes and the commit are then refused.
 */
#include "reports/textfile.h"

#include <cctype>
#include <cstdio>
#include <random>
#include <system_error>

#include "core/text.h"
#include "core/unicode.h"
#include "reports/engine.h"
#include "reports/run.h"

namespace norv::reports {

namespace fs = std::filesystem;

std::string TextFileName(std::string_view chosen) { return NameWithExtension(chosen, ".txt"); }

namespace {

fs::path TempBeside(const fs::path& target) {
  std::random_device rd;
  std::string stem = target.filename().string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = target;
    // A draw of 1234567 for "a.txt" gives ".a.txt.234567.tmp".
    p.replace_filename("." + stem + "." + std::to_string(rd() % 1000000) + ".tmp");
    std::error_code ec;
    if (!fs::exists(p, ec)) return p;
  }
  fs::path p = target;
  p.replace_filename("." + stem + ".tmp");
  return p;
}

}  // namespace

TextFileSink::TextFileSink(fs::path target, bool ansi) : target_(std::move(target)), ansi_(ansi) {
  temp_ = TempBeside(target_);
  out_.open(temp_, std::ios::binary | std::ios::trunc);
  if (!out_) error_ = "Cannot write the file " + target_.string();
}

TextFileSink::~TextFileSink() {
  if (committed_) return;
  // Closed first, because Windows does not normally remove a file that is still open.
  if (out_.is_open()) out_.close();
  std::error_code ec;
  fs::remove(temp_, ec);
}

bool TextFileSink::WriteLine(std::string_view line) {
  if (!error_.empty()) return false;
  if (!ansi_) {
    buffer_.append(line).push_back('\n');
  } else {
    // The report's UTF-8 in the bytes old programs read.
    buffer_.append(IsAscii(line) ? std::string(line) : ToWindows1252(line)).append("\r\n");
  }
  ++lines_;
  // A failed write surfaces at the line that fills the buffer, or in Commit: 65530 bytes held plus
  // a 10-byte line and its LF make 65541, which reaches FlushSize.
  return buffer_.size() < FlushSize || Flush();
}

bool TextFileSink::Flush() {
  if (!error_.empty()) return false;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  if (!out_) {
    error_ = "Writing the file " + target_.string() + " failed";
    return false;
  }
  return true;
}

bool TextFileSink::Commit() {
  if (!Flush()) return false;
  out_.flush();
  out_.close();
  // Tested after both calls, since buffered data may fail to reach the disk only at the flush or
  // close.
  if (out_.fail()) {
    error_ = "Writing the file " + target_.string() + " failed";
    return false;
  }
  std::error_code ec;
  fs::rename(temp_, target_, ec);
  if (ec) {
    error_ = "Cannot replace the file " + target_.string() + ": " + ec.message();
    return false;
  }
  committed_ = true;
  return true;
}

bool RunToTextFile(ReportContext& ctx, const fs::path& file) {
  ctx.Target = OutputTarget::File;
  TextFileSink sink(file, ctx.session && ctx.session->options.TxtAnsi);
  if (!sink.Ok()) {
    ctx.Failed = true;
    ctx.FailureMessage = sink.Error();
    return false;
  }
  ctx.fileSink = &sink;
  bool ok = Output_Report(ctx);
  // The sink is local, so the context must not keep its address.
  ctx.fileSink = nullptr;
  if (!ok) return false;
  if (ctx.Cancelled) return false;
  std::string range = RangeMessage(ctx);
  // Returning uncommitted lets the sink's destructor delete the temporary file.
  if (ctx.PagesStarted == 0) {
    ctx.FailureMessage = range;
    return false;
  }
  if (!sink.Commit()) {
    ctx.Failed = true;
    ctx.FailureMessage = sink.Error();
    return false;
  }
  return true;
}

}  // namespace norv::reports
