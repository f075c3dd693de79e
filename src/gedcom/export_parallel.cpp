// The records of a large export written by several threads at once, and the whole export
// (header, records, trailer) in either way.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "gedcom/export_records.h"

namespace norv::gedcom_export {

namespace {

// The text of one piece of the export: built in place in its lines, and only what does
// not fit them (a piece of records with long notes) gathered beside them.
struct PieceText final : TextSink {
  void Write(const char* data, std::size_t size) override { Overflow.append(data, size); }
  // Hands the text to sink and empties the piece.
  void MoveTo(TextSink& sink) {
    if (!Overflow.empty()) sink.Write(Overflow.data(), Overflow.size());
    Overflow.clear();
    Lines.FlushTo(sink);
  }

  std::string Overflow;
  LineBuffer Lines{*this};
};

// The records in pieces of a range of numbers each, written by several threads at once,
// each piece into a buffer of its own; the buffers go to the sink in number order, so
// the file is the same as from one writer. A few buffers go round, so that the writing
// threads stay only a few pieces ahead of the sink.
class ParallelRecords {
 public:
  ParallelRecords(TextSink& sink, const ExportTables& tables, const RecordStore& st)
      : sink_(sink), tables_(tables), st_(st) {
    for (unsigned first = 1; first <= st.PersonScanLimit; first += PersonsAPiece)
      pieces_.push_back(
          {false, first, std::min(first + PersonsAPiece - 1, unsigned{st.PersonScanLimit})});
    for (unsigned first = 1; first <= st.RelScanLimit; first += RelationshipsAPiece)
      pieces_.push_back(
          {true, first, std::min(first + RelationshipsAPiece - 1, unsigned{st.RelScanLimit})});
  }
  ParallelRecords(const ParallelRecords&) = delete;
  ParallelRecords& operator=(const ParallelRecords&) = delete;
  ~ParallelRecords() { Stop(); }

  // Writes every piece with up to helpers other threads, the calling thread handing the
  // buffers to the sink; false (with nothing written) when no other thread could be
  // started. The sink is the bottleneck: the calling thread writes a piece itself only
  // when the next one it is to hand on has not been taken up by a helper yet.
  bool Write(unsigned helpers) {
    for (unsigned k = 0; k < 2 * (helpers + 1); ++k)
      buffers_.push_back(std::make_unique<PieceText>());
    complete_.assign(pieces_.size(), false);
    for (unsigned k = 0; k < helpers; ++k) {
      try {
        helpers_.emplace_back([this] { Help(); });
      } catch (const std::system_error&) {
        break;  // as many as the system gives
      }
    }
    if (helpers_.empty()) return false;
    GedcomWriter writer(sink_, tables_);
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      while (!failure_ && done_ <= i) {
        if (next_ == i && BufferFree(i)) {
          const std::size_t k = next_++;
          lock.unlock();
          WritePiece(writer, k);
          lock.lock();
          Complete(k);
        } else {
          changed_.wait(lock);
        }
      }
      if (failure_) break;
      PieceText& piece = *buffers_[i % buffers_.size()];
      lock.unlock();
      piece.MoveTo(sink_);
      lock.lock();
      written_ = i + 1;
      changed_.notify_all();
    }
    lock.unlock();
    Stop();
    if (failure_) std::rethrow_exception(failure_);
    return true;
  }

 private:
  // Pieces of some hundred kilobytes: few enough to cost nothing to hand round, many
  // enough to share out evenly.
  static constexpr unsigned PersonsAPiece = 512;
  static constexpr unsigned RelationshipsAPiece = 2048;

  struct Piece {
    bool Relationships;
    unsigned First, Last;
  };

  // The buffer of piece i is free once the piece before it in that buffer is written.
  bool BufferFree(std::size_t i) const { return written_ + buffers_.size() > i; }

  void WritePiece(GedcomWriter& writer, std::size_t i) {
    writer.Into(buffers_[i % buffers_.size()]->Lines);
    const Piece& p = pieces_[i];
    if (p.Relationships)
      writer.WriteRelationships(st_, p.First, p.Last);
    else
      writer.WritePersons(st_, p.First, p.Last);
  }

  // With the lock held.
  void Complete(std::size_t i) {
    complete_[i] = true;
    while (done_ < pieces_.size() && complete_[done_]) ++done_;
    changed_.notify_all();
  }

  void Help() {
    try {
      GedcomWriter writer(sink_, tables_);  // its own lines stay unused
      for (;;) {
        std::size_t i;
        {
          std::unique_lock lock(mutex_);
          if (next_ >= pieces_.size() || stop_) return;
          i = next_++;
          changed_.wait(lock, [&] { return stop_ || BufferFree(i); });
          if (stop_) return;
        }
        WritePiece(writer, i);
        std::lock_guard lock(mutex_);
        Complete(i);
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      stop_ = true;
      changed_.notify_all();
    }
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      changed_.notify_all();
    }
    for (auto& t : helpers_) t.join();
    helpers_.clear();
  }

  TextSink& sink_;
  const ExportTables& tables_;
  const RecordStore& st_;
  std::vector<Piece> pieces_;
  std::vector<std::unique_ptr<PieceText>> buffers_;
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;     // the next piece to write
  std::size_t done_ = 0;     // the pieces before this one are complete
  std::size_t written_ = 0;  // the pieces before this one are with the sink
  std::vector<bool> complete_;
  bool stop_ = false;
  std::exception_ptr failure_;
};

// Below this many records one writer is as quick as handing pieces round.
constexpr unsigned ParallelFrom = 8192;
constexpr unsigned MostThreads = 6;

}  // namespace

GedcomExportResult WriteExport(TextSink& sink, Session& s, unsigned threads, GedcomVersion version) {
  const RecordStore& st = s.store;
  s.store.UpdateScanLimits();
  auto tables = std::make_unique<ExportTables>(
      s.options, version, version == GedcomVersion::V70 ? Gedcom7Today(s.dates) : std::string());
  if (version == GedcomVersion::V70 && !s.extras.Empty())
    PrepareExtras7(*tables, s.extras);
  else if (!s.extras.Empty())
    tables->Extras = &s.extras;
  // The keys of the file's records depend on which persons and relationships are written.
  tables->ReadLinks(st);
  if (version == GedcomVersion::V551) tables->ReadExtras(s.extras, !s.options.SUBM.empty());
  GedcomWriter writer(sink, *tables);
  writer.WriteHeader(s);
  writer.WriteSubmitter(s.options);
  // Beyond six the sink, which takes every piece from the calling thread, is the
  // bottleneck.
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, MostThreads);
  bool done = false;
  if (threads > 1 && unsigned{st.PersonScanLimit} + st.RelScanLimit >= ParallelFrom) {
    writer.Flush();
    done = ParallelRecords(sink, *tables, st).Write(threads - 1);
  }
  if (!done) {
    writer.WritePersons(st, 1, st.PersonScanLimit);
    writer.WriteRelationships(st, 1, st.RelScanLimit);
  }
  const GedcomExportResult result = writer.WriteFileRecords();
  writer.Line("0 TRLR");
  writer.Flush();
  s.ExportStandIns = tables->StandIns.load();
  return result;
}

}  // namespace norv::gedcom_export
