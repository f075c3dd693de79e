/*
 * Records undo and redo steps by copying each record's old state just before its first change,
 * between an outermost Begin and its matching End. End throws out what ended unchanged and stores
 * the rest as a step; Undo and Redo then exchange a step's saved state with the live one, so one
 * stored copy serves both directions. Steps below done_ can be undone and those from done_ on
 * redone. A change reported while no step is open empties the history, because the saved states
 * would no longer fit the records.
 */
#include "core/journal.h"

#include <algorithm>
#include <cstring>

namespace norv {

namespace {

// A packed record starts with its own length, low byte first: bytes 0x34 0x01 give 52 + 256 = 308.
// The length counts these two bytes too, since CopyRecord copies that many from the start. No
// record counts as 0.
std::size_t RecordSize(const std::uint8_t* rec) {
  return rec ? static_cast<std::size_t>(rec[0] | rec[1] << 8) : 0;
}

RecordBytes CopyRecord(const std::uint8_t* rec) {
  if (!rec) return nullptr;
  const std::size_t size = RecordSize(rec);
  RecordBytes out(new std::uint8_t[size]);
  std::memcpy(out.get(), rec, size);
  return out;
}

std::size_t LineBytes(const ExtraLine& l) {
  std::size_t n = sizeof(ExtraLine) + l.Tag.size() + l.Value.size() + l.Key.size();
  for (const auto& s : l.Sub) n += LineBytes(s);
  return n;
}

std::size_t ExtrasBytes(const RecordExtras* e) {
  if (!e) return 0;
  std::size_t n = sizeof(RecordExtras);
  for (const auto& l : e->Facts) n += LineBytes(l);
  for (const auto& o : e->Originals) {
    n += LineBytes(o.Line);
    for (const auto& f : o.Fields) n += sizeof(FieldValue) + f.Value.size();
  }
  for (const auto& t : e->Texts) n += sizeof(TrueText) + t.StandIn.size() + t.Text.size();
  return n;
}

RecordTable& TableOf(RecordStore& s, RecordKind kind) {
  return kind == RecordKind::Person ? s.persons : s.relationships;
}

const RecordExtras* ExtrasOf(const ExtrasStore& x, RecordKind kind, unsigned n) {
  return kind == RecordKind::Person ? x.Person(static_cast<PersonNo>(n))
                                    : x.Relationship(static_cast<RelNo>(n));
}

}  // namespace

ChangeJournal::~ChangeJournal() { Detach(); }

void ChangeJournal::Attach(RecordStore& store, ExtrasStore& extras) {
  Detach();
  store_ = &store;
  extras_ = &extras;
  store.persons.Watch(this, RecordKind::Person);
  store.relationships.Watch(this, RecordKind::Relationship);
  extras.Watch(this);
}

// The destructor comes through here as well, so that the store and extras keep no pointer to a
// journal that is gone. Both must therefore still exist when the journal detaches.
void ChangeJournal::Detach() {
  if (store_) {
    store_->persons.Watch(nullptr, RecordKind::Person);
    store_->relationships.Watch(nullptr, RecordKind::Relationship);
  }
  if (extras_) extras_->Watch(nullptr);
  store_ = nullptr;
  extras_ = nullptr;
}

ChangeJournal::Counters ChangeJournal::Read() const {
  const RecordStore& s = *store_;
  return {{s.PersonCount, s.RelCount, s.LastPersonNo, s.LastRelNo, s.PersonScanLimit, s.RelScanLimit}};
}

// The word order must match Read, or an undo would put one counter's value into another.
void ChangeJournal::Write(const Counters& c) {
  RecordStore& s = *store_;
  s.PersonCount = c.Words[0];
  s.RelCount = c.Words[1];
  s.LastPersonNo = c.Words[2];
  s.LastRelNo = c.Words[3];
  s.PersonScanLimit = c.Words[4];
  s.RelScanLimit = c.Words[5];
}

void ChangeJournal::ResetOpen() {
  // Clears just the flags of the open step's images instead of sweeping 65536 per kind. This works
  // only while each set flag has its image in open_, so code that removes an image must clear its
  // flag too.
  for (const Image& im : open_.Images) noted_[static_cast<int>(im.Kind)][im.Number] = false;
  open_ = Step{};
  fileBefore_.reset();
}

void ChangeJournal::Begin(const std::string& name, const StepFrame& before) {
  // Nested calls only raise the depth; the outermost one supplies the name and frame. Without a
  // store nothing is counted, and the matching End returns at depth 0.
  if (!store_ || depth_++ > 0) return;
  ResetOpen();
  voided_ = false;
  open_.Name = name;
  open_.Before = before;
  open_.CountersBefore = Read();
  for (auto& noted : noted_)
    if (noted.empty()) noted.assign(0x10000, false);
}

void ChangeJournal::End(const StepFrame& after) {
  if (depth_ == 0 || --depth_ > 0 || !store_) return;
  if (voided_) {
    voided_ = false;
    ResetOpen();
    return;
  }
  open_.After = after;
  open_.CountersAfter = Read();
  if (fileBefore_) {
    // Keep only the run of file records that differs: an import appends, a deletion
    // changes the few that pointed to the person.
    const std::vector<ExtraLine>& was = *fileBefore_;
    const std::vector<ExtraLine>& now = extras_->FileRecords();
    // k counts equal lines at the front, m those at the back. From A B C to A C, k = 1 and m = 1,
    // so FileStart is 1, FileCount is 0 and FileLines holds B: undo replaces no lines at index 1
    // with B.
    std::size_t k = 0;
    while (k < was.size() && k < now.size() && was[k] == now[k]) ++k;
    // The bound of size minus k keeps the back run from counting lines the front run has already
    // taken, as when A becomes A A.
    std::size_t m = 0;
    while (m < was.size() - k && m < now.size() - k && was[was.size() - 1 - m] == now[now.size() - 1 - m]) ++m;
    if (k + m < was.size() || k + m < now.size()) {
      open_.FileChanged = true;
      open_.FileStart = k;
      open_.FileCount = now.size() - k - m;
      open_.FileLines.assign(std::make_move_iterator(fileBefore_->begin() + static_cast<std::ptrdiff_t>(k)),
                             std::make_move_iterator(fileBefore_->end() - static_cast<std::ptrdiff_t>(m)));
    }
  }
  // A record that ends as it began (a save without a change) is no change.
  std::erase_if(open_.Images, [&](Image& im) {
    const std::uint8_t* now = TableOf(*store_, im.Kind).At(im.Number);
    // Absent before and after also counts as the same, so a record created and deleted within one
    // step leaves no image.
    const bool sameBytes = (now == nullptr) == (im.Bytes == nullptr) &&
                           (!now || (RecordSize(now) == RecordSize(im.Bytes.get()) &&
                                     std::memcmp(now, im.Bytes.get(), RecordSize(now)) == 0));
    const RecordExtras* x = ExtrasOf(*extras_, im.Kind, im.Number);
    // Empty extras and no extras are treated as equal.
    const bool hadExtras = im.Extras && !im.Extras->Empty();
    const bool hasExtras = x && !x->Empty();
    const bool sameExtras = hadExtras == hasExtras && (!hadExtras || *x == *im.Extras);
    const bool same = sameBytes && sameExtras;
    // The image is about to go, so ResetOpen could no longer find this flag to clear it.
    if (same) noted_[static_cast<int>(im.Kind)][im.Number] = false;
    return same;
  });
  const bool changed = !open_.Images.empty() || open_.FileChanged ||
                       open_.CountersBefore != open_.CountersAfter ||
                       open_.Before.Bookmarks != open_.After.Bookmarks;
  if (changed) {
    if (open_.Before.Bookmarks == open_.After.Bookmarks) {
      open_.Before.Bookmarks.clear();
      open_.After.Bookmarks.clear();
      open_.Before.HasBookmarks = open_.After.HasBookmarks = false;
    }
    // A new change drops the steps that could still be redone. A step that changed nothing does
    // not get here and leaves them available.
    while (steps_.size() > done_) {
      bytes_ -= steps_.back().Bytes;
      steps_.pop_back();
    }
    open_.Bytes = SizeOf(open_);
    bytes_ += open_.Bytes;
    // Must come before the move, which takes away the images that tell which flags to clear.
    for (const Image& im : open_.Images) noted_[static_cast<int>(im.Kind)][im.Number] = false;
    steps_.push_back(std::move(open_));
    open_ = Step{};
    done_ = steps_.size();
    Trim();
  }
  ResetOpen();
}

std::size_t ChangeJournal::SizeOf(const Step& step) {
  std::size_t n = sizeof(Step) + step.Name.size() +
                  (step.Before.Bookmarks.size() + step.After.Bookmarks.size()) * sizeof(PersonNo);
  for (const Image& im : step.Images)
    n += sizeof(Image) + RecordSize(im.Bytes.get()) + ExtrasBytes(im.Extras.get());
  for (const ExtraLine& l : step.FileLines) n += LineBytes(l);
  return n;
}

void ChangeJournal::Trim() {
  std::size_t drop = 0;
  // The newest step stays even when it alone exceeds MaxBytes, so the last change can still be
  // undone.
  while (steps_.size() - drop > 1 && (steps_.size() - drop > MaxSteps || bytes_ > MaxBytes)) {
    bytes_ -= steps_[drop].Bytes;
    ++drop;
  }
  if (drop == 0) return;
  steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
  done_ -= std::min(done_, drop);
}

void ChangeJournal::Swap(Step& step) {
  // Makes the change hooks return at once. With no step open they would otherwise take these
  // writes for outside changes and clear steps_, destroying the step being applied.
  applying_ = true;
  for (Image& im : step.Images) {
    RecordTable& table = TableOf(*store_, im.Kind);
    RecordBytes now = table.Take(im.Number);
    if (im.Bytes) table.Put(im.Number, std::move(im.Bytes));
    // The step now holds the state just replaced, ready for the opposite direction. A null image
    // means no record: then the number is only emptied, as when the creation of a record is
    // undone.
    im.Bytes = std::move(now);
    RecordExtras nowExtras;
    if (ExtrasOf(*extras_, im.Kind, im.Number)) {
      RecordExtras& x = im.Kind == RecordKind::Person ? extras_->EditPerson(im.Number)
                                                      : extras_->EditRelationship(im.Number);
      nowExtras = std::move(x);
    }
    RecordExtras put = im.Extras ? std::move(*im.Extras) : RecordExtras{};
    if (im.Kind == RecordKind::Person)
      extras_->SetPerson(im.Number, std::move(put));
    else
      extras_->SetRelationship(im.Number, std::move(put));
    im.Extras = nowExtras.Empty() ? nullptr : std::make_unique<RecordExtras>(std::move(nowExtras));
  }
  if (step.FileChanged) {
    std::vector<ExtraLine>& files = extras_->EditFileRecords();
    const auto first = files.begin() + static_cast<std::ptrdiff_t>(step.FileStart);
    const auto last = first + static_cast<std::ptrdiff_t>(step.FileCount);
    std::vector<ExtraLine> now(std::make_move_iterator(first), std::make_move_iterator(last));
    files.erase(first, last);
    // The position is worked out again from begin() because the erase invalidated first.
    files.insert(files.begin() + static_cast<std::ptrdiff_t>(step.FileStart),
                 std::make_move_iterator(step.FileLines.begin()), std::make_move_iterator(step.FileLines.end()));
    // The counts change sides too: after B is put back in the example in End, FileCount is 1 and
    // FileLines is empty, so a redo removes that one line.
    step.FileCount = step.FileLines.size();
    step.FileLines = std::move(now);
  }
  applying_ = false;
  // The exchanged contents may differ in size, so the old share of the total is replaced by a new
  // one.
  bytes_ -= step.Bytes;
  step.Bytes = SizeOf(step);
  bytes_ += step.Bytes;
}

std::string ChangeJournal::UndoName() const { return CanUndo() ? steps_[done_ - 1].Name : std::string(); }
std::string ChangeJournal::RedoName() const { return CanRedo() ? steps_[done_].Name : std::string(); }

std::optional<StepFrame> ChangeJournal::Undo() {
  if (!CanUndo() || IsOpen() || !store_) return std::nullopt;
  // Steps down first: with done_ at 2, step 1 is undone and then becomes the next one to redo.
  Step& step = steps_[--done_];
  Swap(step);
  Write(step.CountersBefore);
  return step.Before;
}

std::optional<StepFrame> ChangeJournal::Redo() {
  if (!CanRedo() || IsOpen() || !store_) return std::nullopt;
  Step& step = steps_[done_++];
  Swap(step);
  Write(step.CountersAfter);
  return step.After;
}

void ChangeJournal::Clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
}

void ChangeJournal::BeforeRecordChange(RecordKind kind, unsigned n) {
  if (applying_ || n == 0 || n > 0xFFFF) return;
  if (depth_ == 0) {
    // A change nobody can undo: the steps before it no longer fit the records.
    ++escaped_;
    if (!steps_.empty()) Clear();
    return;
  }
  // Only the first change of a record in a step is copied; a later copy would hold a half-finished
  // state instead of the one at Begin.
  if (voided_ || noted_[static_cast<int>(kind)][n]) return;
  noted_[static_cast<int>(kind)][n] = true;
  Image im;
  im.Kind = kind;
  im.Number = static_cast<std::uint16_t>(n);
  // Stays null when the number holds no record yet, which is how a creation is remembered.
  im.Bytes = CopyRecord(TableOf(*store_, kind).At(n));
  if (const RecordExtras* x = ExtrasOf(*extras_, kind, n); x && !x->Empty())
    im.Extras = std::make_unique<RecordExtras>(*x);
  open_.Images.push_back(std::move(im));
}

void ChangeJournal::BeforeFileRecordsChange() {
  if (applying_) return;
  if (depth_ == 0) {
    ++escaped_;
    if (!steps_.empty()) Clear();
    return;
  }
  // Copies the whole list once per step; End cuts it down to the lines that differ.
  if (!voided_ && !fileBefore_) fileBefore_ = extras_->FileRecords();
}

void ChangeJournal::AllReplaced() {
  if (applying_) return;
  Clear();
  // A step open across a new family cannot be undone: it would give back an empty one.
  if (depth_ > 0) {
    ResetOpen();
    // Later changes in this step are ignored until the outermost End drops it and lifts the mark.
    // The depth is left alone so that the pending End calls still match.
    voided_ = true;
  }
}

}  // namespace norv
