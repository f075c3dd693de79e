#include "gedcom/gedcom_record.h"

namespace norv {

void GedcomRecord::Add(int level, std::string_view xref, std::string_view tag,
                       std::string_view rest, std::uint32_t lineNo, bool escaped) {
  const auto index = static_cast<std::uint32_t>(lines_.size());
  while (!open_.empty() && lines_[open_.back()].Level >= level) {
    lines_[open_.back()].End = index;
    open_.pop_back();
  }
  Line l;
  l.LineNo = lineNo;
  l.End = index + 1;
  l.Text = static_cast<std::uint32_t>(text_.size());
  l.XrefSize = static_cast<std::uint16_t>(xref.size());
  l.TagSize = static_cast<std::uint16_t>(tag.size());
  l.RestSize = static_cast<std::uint32_t>(rest.size());
  l.Level = static_cast<std::uint8_t>(level);
  l.Escaped = escaped;
  l.Word = gedcom_import::TagOf(tag);
  text_.append(xref).append(tag).append(rest);
  lines_.push_back(l);
  open_.push_back(index);
}

void GedcomRecord::Finish() {
  const auto end = static_cast<std::uint32_t>(lines_.size());
  for (std::uint32_t i : open_) lines_[i].End = end;
  open_.clear();
}

}  // namespace norv
