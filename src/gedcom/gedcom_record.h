#pragma once
// One GEDCOM record as read: its lines in file order, each with its level, cross-reference,
// tag and the rest of the line, and where its sub-lines end, so that a reader walks the
// record as a tree (a line, then each of its sub-lines) without building one. The texts
// are copied into the record, so the lines of the file need not outlive their reading.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/import_words.h"

namespace norv {

class GedcomRecord {
 public:
  struct Line {
    std::uint32_t LineNo = 0;  // in the file, from 1
    std::uint32_t End = 0;     // one past its last sub-line
    std::uint32_t Text = 0;    // where its texts (cross-reference, tag, rest) start
    std::uint32_t RestSize = 0;
    std::uint16_t XrefSize = 0;
    std::uint16_t TagSize = 0;
    std::uint8_t Level = 0;       // 0 to 99
    bool Escaped = false;         // the value began with "@@", of which one is left
    bool TagAsWord = false;       // the tag is written as its word: four letters at most, upper case
    gedcom_import::Tag Word = 0;  // the tag as TagOf gives it
  };

  void Clear() {
    lines_.clear();
    text_.clear();
    open_.clear();
  }
  // rest: what follows the tag, its separating blank included. A line deeper than the one
  // before it by more than one level is a sub-line of that one all the same. The sub-lines
  // are known once Finish has run.
  void Add(int level, std::string_view xref, std::string_view tag, std::string_view rest,
           std::uint32_t lineNo, bool escaped = false);
  // Ends the open lines: their sub-lines are all there.
  void Finish();

  bool Empty() const { return lines_.empty(); }
  std::size_t Size() const { return lines_.size(); }
  const Line& operator[](std::size_t i) const { return lines_[i]; }
  gedcom_import::Tag Word(std::size_t i) const { return lines_[i].Word; }
  std::uint32_t LineNo(std::size_t i) const { return lines_[i].LineNo; }
  int Level(std::size_t i) const { return lines_[i].Level; }
  std::string_view Xref(std::size_t i) const {
    return {text_.data() + lines_[i].Text, lines_[i].XrefSize};
  }
  // The tag as the file wrote it.
  std::string_view TagText(std::size_t i) const {
    return {text_.data() + lines_[i].Text + lines_[i].XrefSize, lines_[i].TagSize};
  }
  std::string_view Rest(std::size_t i) const {
    const Line& l = lines_[i];
    return {text_.data() + l.Text + l.XrefSize + l.TagSize, l.RestSize};
  }
  // Whether the tag is written exactly so ("DATE", not "Date" or "DATE_").
  bool TagIs(std::size_t i, std::string_view tag) const {
    const Line& l = lines_[i];
    return l.TagAsWord && l.TagSize == tag.size() && l.Word == gedcom_import::TagOf(tag);
  }
  // The value of a field: from its first non-blank to the end, trailing blanks removed.
  std::string_view Value(std::size_t i) const { return gedcom_import::ValueOf(Rest(i)); }
  // The value as text: everything after the tag's blank.
  std::string_view Text(std::size_t i) const { return gedcom_import::NotesOf(Rest(i)); }
  // Whether the value is a pointer to a record ("@N1@"), not text that begins with "@".
  bool PointerValue(std::size_t i) const {
    return !lines_[i].Escaped && gedcom_import::IsPointerWord(Text(i));
  }

  // The sub-lines of i: for (j = First(i); j < End(i); j = End(j)).
  std::size_t First(std::size_t i) const { return i + 1; }
  std::size_t End(std::size_t i) const { return lines_[i].End; }
  bool HasSub(std::size_t i) const { return lines_[i].End > i + 1; }

 private:
  std::vector<Line> lines_;
  std::string text_;
  std::vector<std::uint32_t> open_;  // the lines whose end is not known yet, deepest last
};

}  // namespace norv
