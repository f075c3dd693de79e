#pragma once
// The person editor: a modal dialog over PersonEditor. It copies the model's state into
// its widgets and forwards typing, leaving a field and the buttons to the model.
// Old form name: TView (the models under src/ refer to it in their comments).
#include <QDialog>
#include <array>
#include <functional>
#include <map>

#include "editor/person_editor.h"
#include "platform/help.h"
#include "gui/platform/qt_prompts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace norv::gui {

class PersonEditorDialog : public QDialog {
  Q_OBJECT
 public:
  PersonEditorDialog(Session& s, platform::Help& help, QWidget* parent);

  PersonEditor& model() { return model_; }
  // The edit or memo of a field, and the labels and buttons by their form names
  // ("OKBtn", "FindNextBtn", "SpeedButtonPlaceSource", "ShowLDS1", "Label10",
  // "OtherFacts", "RemoveFactBtn" ...).
  QWidget* Field(EditorField f) const { return fields_[static_cast<std::size_t>(f)]; }
  QWidget* Control(const QString& name) const;

  // The bookmark list shown by ">>Mark"; without one the button stays disabled.
  void SetBookmarkList(std::function<void()> show) { bookmarkList_ = std::move(show); }

  // Shows the form modally for the EditAction, ViewPerson and ViewRelationship set by
  // the caller; ReloadRequested is set afterwards when something was saved.
  int Execute();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void CreateControls();
  QLabel* AddLabel(const QString& name, const QString& text, int x, int y, int w = 0);
  QLineEdit* AddEdit(EditorField f, int x, int y, int w);
  QPlainTextEdit* AddMemo(EditorField f, int x, int y, int w, int h);
  QPushButton* AddButton(const QString& name, const QString& text, int x, int y, int w,
                         const QString& hint = {});
  // Copies the whole model state into the widgets; with focus, the model's first field
  // takes the focus.
  void Refresh(bool focus = true);
  void RefreshTexts();
  void RefreshText(EditorField f);
  void ApplyVisibility();
  void ApplyPlaceSource();
  void Typed(EditorField f, const QString& text);
  // The other facts' list as the model has them; the row chosen in it, or -1.
  void RefreshFacts();
  int ChosenFact() const;
  void FocusField(EditorField f);

  QtPrompts prompts_;
  PersonEditor model_;
  platform::Help& help_;
  std::function<void()> bookmarkList_;
  std::array<QWidget*, EditorFieldCount> fields_{};
  std::map<QString, QWidget*> controls_;
  // Labels that show and hide with a field.
  std::map<QWidget*, EditorField> labelOf_;
  bool filling_ = false;
  bool askingDate_ = false;  // the date question is open: its focus moves are no exits
};

}  // namespace norv::gui
