#pragma once
// A Prompts for tests: records every question asked and answers from queues.
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/prompts.h"

namespace norv::platform {

class ScriptedPrompts : public Prompts {
 public:
  struct Asked {
    std::string Text;
    std::string Caption;
    Buttons ButtonSet;
    Icon IconKind;
  };

  std::vector<Asked> messages;
  std::vector<FileDialog> openDialogs;
  std::vector<FileDialog> saveDialogs;
  // Answers to give, in order; an empty queue answers OK to Ok-only boxes and fails
  // the test (throws) for a question nobody scripted.
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> openResults;
  std::deque<std::optional<std::string>> saveResults;
  // The filters SaveFileAs answers with, in order; when empty, the one shown first.
  std::deque<int> saveFilters;

  Answer Message(const std::string& text, const std::string& caption, Buttons buttons,
                 Icon icon) override {
    messages.push_back({text, caption, buttons, icon});
    if (answers.empty()) {
      if (buttons == Buttons::Ok) return Answer::Ok;
      throw std::logic_error("unscripted question: " + text);
    }
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> OpenFile(const FileDialog& dialog) override {
    openDialogs.push_back(dialog);
    return Pop(openResults, "open");
  }
  std::optional<std::string> SaveFile(const FileDialog& dialog) override {
    saveDialogs.push_back(dialog);
    return Pop(saveResults, "save");
  }
  std::optional<SavedFile> SaveFileAs(const FileDialog& dialog) override {
    auto path = SaveFile(dialog);
    int filter = dialog.FilterIndex;
    if (!saveFilters.empty()) {
      filter = saveFilters.front();
      saveFilters.pop_front();
    }
    if (!path) return std::nullopt;
    return SavedFile{*path, filter};
  }
  // The text of the last message, or empty.
  std::string LastText() const { return messages.empty() ? std::string() : messages.back().Text; }

 private:
  static std::optional<std::string> Pop(std::deque<std::optional<std::string>>& q, const char* what) {
    if (q.empty()) throw std::logic_error(std::string("unscripted ") + what + " dialog");
    auto r = q.front();
    q.pop_front();
    return r;
  }
};

}  // namespace norv::platform
