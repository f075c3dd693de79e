#pragma once
// What the record store and the extras store tell whoever keeps the history of a family's
// changes (the undo journal): each record just before it changes, and when everything is
// replaced at once (a new or another family).
#include <cstdint>

namespace norv {

enum class RecordKind : std::uint8_t { Person, Relationship };

class ChangeWatcher {
 public:
  // Record n (its packed bytes or its extras) is about to change or to go.
  virtual void BeforeRecordChange(RecordKind kind, unsigned n) = 0;
  // The file-level records of the extras are about to change.
  virtual void BeforeFileRecordsChange() = 0;
  // Every record is released or replaced.
  virtual void AllReplaced() = 0;

 protected:
  ~ChangeWatcher() = default;
};

}  // namespace norv
