#pragma once
// The undo journal: the history of a family's changes as steps that can be undone and
// redone. While a step is open, the record store and the extras store tell the journal
// before each record changes; the first time a record changes in the step its packed
// bytes and its extras are kept as they were. Undoing a step swaps what it kept with what
// the records hold now, so the step then keeps what redo puts back: a step holds only the
// records it changed, never a copy of the family.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/extras.h"
#include "core/store.h"
#include "core/watch.h"

namespace norv {

// What a step remembers beside the records, as it was before and after the step: the
// family view's position and the bookmarks.
struct StepFrame {
  PersonNo Person = 0;
  RelNo Relationship = 0;
  std::vector<PersonNo> Bookmarks;
  // False in a step that left the bookmarks alone: undo and redo then leave them as they
  // are (going to a bookmark reorders them, with no step of its own).
  bool HasBookmarks = true;
  friend bool operator==(const StepFrame&, const StepFrame&) = default;
};

class ChangeJournal final : public ChangeWatcher {
 public:
  // The history keeps at most this many steps, and drops its oldest steps while it holds
  // more than MaxBytes (the newest step always stays).
  static constexpr std::size_t MaxSteps = 1000;
  static constexpr std::size_t MaxBytes = std::size_t{256} << 20;

  ChangeJournal() = default;
  ChangeJournal(const ChangeJournal&) = delete;
  ChangeJournal& operator=(const ChangeJournal&) = delete;
  ~ChangeJournal();

  // Watches these stores from now on (both outlive the journal or are detached first).
  void Attach(RecordStore& store, ExtrasStore& extras);
  void Detach();

  // Opens a step. Steps opened inside an open one belong to it (the outer name counts).
  void Begin(const std::string& name, const StepFrame& before);
  // Closes the step opened last; the outermost one joins the history unless it changed
  // nothing, and then what was undone can no longer be redone.
  void End(const StepFrame& after);
  bool IsOpen() const { return depth_ > 0; }
  // Names the open step anew (once a command knows whom it was about).
  void Rename(const std::string& name) {
    if (depth_ > 0) open_.Name = name;
  }

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // Names of the step undo and redo would apply, empty when none.
  std::string UndoName() const;
  std::string RedoName() const;
  // Puts the newest done step's records back as they were before it; the frame from before
  // the step, or nothing when there was nothing to undo (or a step is open).
  std::optional<StepFrame> Undo();
  // Applies the step undone last again; the frame from after it.
  std::optional<StepFrame> Redo();

  // Forgets every step (another family, or a change the journal could not follow).
  void Clear();

  std::size_t Steps() const { return steps_.size(); }
  // Bytes the history holds: the records and extras it keeps, as an estimate.
  std::size_t Bytes() const { return bytes_; }
  std::size_t StepBytes(std::size_t i) const { return i < steps_.size() ? steps_[i].Bytes : 0; }
  // How many record changes came with no step open (each one cleared the history).
  std::size_t Escaped() const { return escaped_; }

  void BeforeRecordChange(RecordKind kind, unsigned n) override;
  void BeforeFileRecordsChange() override;
  void AllReplaced() override;

 private:
  struct Counters {
    std::array<std::uint16_t, 6> Words{};
    friend bool operator==(const Counters&, const Counters&) = default;
  };
  struct Image {
    RecordKind Kind = RecordKind::Person;
    std::uint16_t Number = 0;
    RecordBytes Bytes;                     // null: no record
    std::unique_ptr<RecordExtras> Extras;  // null: no extras
  };
  struct Step {
    std::string Name;
    StepFrame Before, After;
    Counters CountersBefore, CountersAfter;
    std::vector<Image> Images;
    // The file records that differ: at FileStart, FileCount of them in the store now
    // stand for FileLines in the other state.
    bool FileChanged = false;
    std::size_t FileStart = 0, FileCount = 0;
    std::vector<ExtraLine> FileLines;
    std::size_t Bytes = 0;
  };

  Counters Read() const;
  void Write(const Counters& c);
  void Swap(Step& step);
  void Trim();
  static std::size_t SizeOf(const Step& step);
  void ResetOpen();

  RecordStore* store_ = nullptr;
  ExtrasStore* extras_ = nullptr;
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are done, the rest undone
  std::size_t bytes_ = 0;
  std::size_t escaped_ = 0;

  int depth_ = 0;
  bool applying_ = false;  // an undo or redo moves records: nothing to note
  bool voided_ = false;    // the open step saw the whole family replaced
  Step open_;
  std::optional<std::vector<ExtraLine>> fileBefore_;
  // Which records the open step has noted, by kind and number.
  std::vector<bool> noted_[2];
};

}  // namespace norv
