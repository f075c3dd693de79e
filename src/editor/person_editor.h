#pragma once
// The person editor's behaviour without a window: what each control of the form holds,
// which controls show and are enabled, and what loading, OK, the stepping buttons and
// the place/source switch do. The Qt form copies this state into its widgets and
// forwards its events here.
//
// Every text of this model is UTF-8, as the form and the working copies hold it: any
// character can be typed and is kept (where the family file's Windows-1252 cannot hold
// a text, the record gets a stand-in and the extras its true text).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/other_facts.h"
#include "mainwindow/editing.h"
#include "platform/prompts.h"
#include "storage/session.h"

namespace norv {

enum class EditorField : int {
  LastName, FirstName, Sex, Title, PREFN,
  DOB, POB, DOD, POD, Cause, DOC, POC, DOBu, POBu,
  Religion, Occupation, Phone, POA,
  DOLB, POLB, DOLE, POLE, DOLP, POLP, AFN,
  PNote,
  Married, DOR, POR, Divorced, DoDi, PODi, DOLS, POLS, RNote,
};
inline constexpr int EditorFieldCount = static_cast<int>(EditorField::RNote) + 1;

struct EditorFieldInfo {
  const char* Name;   // the control's name on the form
  const char* Label;  // what the field is called in messages
  int MaxLength;      // characters that can be typed
  bool Upper;         // typed letters become capitals
  bool Date;          // normalised on leaving
  const char* Hint;   // tool tip, or empty
};
const EditorFieldInfo& InfoOf(EditorField f);

// The ten edits of the place column, in the order of the form's rows.
inline constexpr std::array<EditorField, 10> PlaceColumn = {
    EditorField::POB, EditorField::POD, EditorField::POC, EditorField::POBu,
    EditorField::POLB, EditorField::POLE, EditorField::POLP, EditorField::POR,
    EditorField::PODi, EditorField::POLS};

inline constexpr const char* CausePlaceholder = "Cause";
inline constexpr const char* RecordChangedQuestion = "Record has been changed, Save?";

// The find list as the editor steps through it with EditAction 2.
class FindListCursor {
 public:
  virtual ~FindListCursor() = default;
  virtual int Position() const = 0;  // 1-based current entry
  virtual int Count() const = 0;
  // Moves one entry forward or back; false when there is none.
  virtual bool Step(bool forward, PersonNo& person, RelNo& rel) = 0;
};

class PersonEditor {
 public:
  PersonEditor(Session& s, platform::Prompts& prompts);

  // Shown with EditAction 2: the find list the "<" and ">" buttons step through.
  void SetFindList(FindListCursor* list) { findList_ = list; }

  // --- state the form shows ---
  const std::string& Text(EditorField f) const { return text_[Index(f)]; }
  std::string Caption;
  int HelpContext = 6;
  std::string ChristeningLabel;
  bool ShowLdsCheckVisible = false;
  bool ShowLds = false;         // the Show LDS Details box is ticked; kept between showings
  bool SourceMode = false;      // the place column shows sources; kept between showings
  bool EditMode = true;
  bool RelationshipShown = false;
  bool RecordChanged = false;
  bool StepButtonsVisible = true;  // "<", ">", "Mark", ">>Mark"
  bool PreviousEnabled = false;
  bool NextEnabled = false;
  std::string PreviousHint, NextHint;
  bool NextMarriageEnabled = false;
  bool SexReadOnly = false;
  std::string MarriageToLine;
  std::string AgeText;
  std::string MarriageLabel = "Marriage";
  bool AddressExpanded = false;
  EditorField Focus = EditorField::LastName;

  // The LDS details show only when the setting offers the box and it is ticked.
  bool LdsShown() const { return ShowLds && ShowLdsCheckVisible; }
  bool StandardRowsVisible() const { return !LdsShown(); }
  bool NextMarriageVisible() const { return RelationshipShown && EditMode; }
  bool SealSpouseVisible() const { return LdsShown() && RelationshipShown; }
  bool DivorceVisible() const { return !LdsShown() && RelationshipShown; }
  bool CauseVisible() const { return !SourceMode; }
  bool Visible(EditorField f) const;
  int NotesTop() const { return LdsShown() ? 209 : 194; }
  int NotesHeight() const { return LdsShown() ? 78 : 93; }
  std::string PlaceSourceCaption() const { return SourceMode ? "Places" : "Sources"; }
  std::string ColumnHeading() const { return SourceMode ? "Source" : "Place"; }

  // --- events ---
  // Around one modal showing: the opener's ReloadRequested is set again at the end when
  // anything was saved, also when a later step's reload cleared it on the way.
  void BeginShowing() { saved_ = false; }
  void EndShowing() {
    if (saved_) s_.ReloadRequested = true;
  }
  // TView.FormShow: loads ViewPerson and ViewRelationship when ReloadRequested is set.
  void FormShow();
  // The change event of an edit: takes the typed text (upper case and maximum length
  // applied) and marks the record changed.
  void SetText(EditorField f, const std::string& utf8);
  // Leaving a date edit: the text becomes its normal form, the age follows. When that
  // would drop typed digits or the whole text, the "Warning" question comes first; No
  // keeps the typed text, puts Focus on the field and returns false.
  bool DateExit(EditorField f);
  void UpdateAge();
  // A key press in Cause: the placeholder goes first. True when it was removed.
  bool CauseKeyPress();
  void ShowLdsClick(bool ticked) { ShowLds = ticked; }
  void SpeedButtonPlaceSourceClick();
  void POAEnter() { AddressExpanded = true; }
  void POAExit() { AddressExpanded = false; }

  // "Other facts" of the person and of the relationship shown, and their Remove button:
  // enabled with a row chosen; after the question (Yes), the fact goes from the form's
  // copy and the record counts as changed. True when it was removed.
  const OtherFacts& Facts() const { return facts_; }
  bool RemoveFactEnabled(int row) const { return row >= 0 && static_cast<std::size_t>(row) < facts_.Rows().size(); }
  bool RemoveFactClick(int row);

  // OK: true when the form may close.
  bool OKBtnClick();
  // Validates and stores; false (and RecordChanged still set) when nothing was stored.
  bool SaveRecord();
  // Asks before a changed record is left. True when the step may go on.
  bool CheckRecordChanged();
  // "<" (forward false) and ">". True when the form was reloaded.
  bool FindNextBtnClick(bool forward);
  // "M>". True when the form was reloaded.
  bool SpeedButtonNextMarriageClick();
  void MarkBtnClick();
  // ">>Mark": showList shows the bookmark list, which leaves a chosen person in
  // ViewPerson with ReloadRequested set. True when the form was reloaded.
  bool GoToMarkBtnClick(const std::function<void()>& showList);

 private:
  static std::size_t Index(EditorField f) { return static_cast<std::size_t>(f); }
  void Put(EditorField f, std::string utf8) { text_[Index(f)] = std::move(utf8); }
  // Shows a stored date in its edit and remembers both, so that a date left as shown
  // keeps its stored form to the byte.
  void PutDate(EditorField f, std::string_view stored);
  // The stored date of a date edit: what was loaded while the edit shows it unchanged,
  // else what its text reads as.
  std::string StoredDate(EditorField f) const;
  void FillPlaceColumn();
  bool NormaliseDateField(EditorField f);
  void SavePlaceSource();
  void Reload();
  std::string ToStore(EditorField f) const;
  void CopyIntoBuffers();
  void ShowError(const std::string& text);

  Session& s_;
  platform::Prompts& prompts_;
  FindListCursor* findList_ = nullptr;
  std::array<std::string, EditorFieldCount> text_{};
  // Of each date edit: the stored date loaded and the text it was shown as.
  std::array<std::string, EditorFieldCount> loadedDate_{}, shownDate_{};
  // Both sets of the place column, places [0] and sources [1]; the visible set is also
  // in text_ and is written back on every switch and save.
  std::array<std::array<std::string, PlaceColumn.size()>, 2> column_{};
  OtherFacts facts_;
  char presetSex_ = 0;
  bool saved_ = false;
};

}  // namespace norv
