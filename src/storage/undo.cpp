/*
 * Ties the session's history to what the user sees. An UndoStep opens a history step with the
 * current view and bookmarks and closes it with those found at its destruction. UndoLast and
 * RedoLast get a frame back from the history and pass it to Apply, which sets view and bookmarks
 * and marks the data changed. The remaining functions build the texts that name a step.
 */
#include "storage/undo.h"

#include "core/codepage.h"
#include "core/records.h"
#include "core/text.h"
#include "core/unicode.h"

namespace norv {

namespace {

// A menu caption stays readable: a long name is cut.
constexpr std::size_t MaxNameInCaption = 60;

void Apply(Session& s, const StepFrame& frame) {
  if (frame.HasBookmarks) {
    s.header.BookmarkCount = static_cast<std::uint16_t>(std::min<std::size_t>(frame.Bookmarks.size(), MaxBookmarks));
  // Zeroed first so that slots past the restored count keep no old bookmark.
  s.header.Bookmarks.fill(0);
    for (std::size_t i = 0; i < s.header.BookmarkCount; ++i) s.header.Bookmarks[i] = frame.Bookmarks[i];
  }
  s.CurrentPerson = frame.Person;
  s.CurrentRelationship = frame.Relationship;
  s.DataChanged = true;
}

}  // namespace

StepFrame CurrentFrame(const Session& s) {
  StepFrame f;
  f.Person = s.CurrentPerson;
  f.Relationship = s.CurrentRelationship;
  const std::size_t n = std::min<std::size_t>(s.header.BookmarkCount, MaxBookmarks);
  f.Bookmarks.assign(s.header.Bookmarks.begin(), s.header.Bookmarks.begin() + static_cast<std::ptrdiff_t>(n));
  return f;
}

// The initialiser list asks IsOpen before the body calls Begin, so outer_ tells whether another
// step was already open.
UndoStep::UndoStep(Session& s, const std::string& name) : s_(s), outer_(!s.history.IsOpen()) {
  s.history.Begin(name, CurrentFrame(s));
}

UndoStep::~UndoStep() {
  // Taken now, so it holds the view as the command left it; ViewAfter replaces person and
  // relationship but not the bookmarks.
  StepFrame after = CurrentFrame(s_);
  if (viewAfter_) {
    after.Person = person_;
    after.Relationship = rel_;
  }
  s_.history.End(after);
}

void UndoStep::Rename(const std::string& name) {
  if (outer_) s_.history.Rename(name);
}

void UndoStep::ViewAfter(PersonNo person, RelNo rel) {
  viewAfter_ = true;
  person_ = person;
  rel_ = rel;
}

bool UndoLast(Session& s) {
  std::optional<StepFrame> frame = s.history.Undo();
  if (!frame) return false;
  Apply(s, *frame);
  return true;
}

bool RedoLast(Session& s) {
  std::optional<StepFrame> frame = s.history.Redo();
  if (!frame) return false;
  Apply(s, *frame);
  return true;
}

std::string UndoCaption(const Session& s) {
  const std::string name = s.history.UndoName();
  return name.empty() ? "Undo" : "Undo " + name;
}

std::string RedoCaption(const Session& s) {
  const std::string name = s.history.RedoName();
  return name.empty() ? "Redo" : "Redo " + name;
}

std::string StepPersonName(const Session& s, PersonNo p) {
  if (!s.store.PersonAt(p)) return {};
  PersonBuffer b;
  LoadPerson(s.store, s.extras, b, p);  // the names their true texts where they have them
  auto text = [&](int field) { return TrimBoth(b.Field(field)); };
  // The family name as the view shows it: in capitals when the options say so.
  const std::string last = s.options.Upper ? UpperCase(text(pfLastName)) : text(pfLastName);
  const std::string first = text(pfFirstName);
  std::string name = TrimBoth(s.options.First ? first + " " + last : last + " " + first);
  // The limit counts bytes, so the cut steps back over UTF-8 continuation bytes: if byte 60 is the
  // second of a two-byte letter, 59 bytes and the dots remain.
  if (name.size() > MaxNameInCaption) {
    std::size_t cut = MaxNameInCaption;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut) + "...";
  }
  return name;
}

std::string StepName(const std::string& action, const Session& s, PersonNo p) {
  const std::string name = StepPersonName(s, p);
  return name.empty() ? action : action + " " + name;
}

}  // namespace norv
