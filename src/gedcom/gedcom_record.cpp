#include "gedcom/gedcom_record.h"

#include <cstring>

namespace norv {

void GedcomRecord::Add(int level, std::string_view xref, std::string_view tag,
                       std::string_view rest, std::uint32_t lineNo, bool escaped) {
  // Filled in place: a line built aside and copied in whole would be read back in pieces
  // other than those it was written in, which stalls every line.
  Line& l = lines_.emplace_back();
  l.LineNo = lineNo;
  l.Text = static_cast<std::uint32_t>(text_.size());
  l.XrefSize = static_cast<std::uint16_t>(xref.size());
  l.TagSize = static_cast<std::uint16_t>(tag.size());
  l.RestSize = static_cast<std::uint32_t>(rest.size());
  l.Level = static_cast<std::uint8_t>(level);
  l.Escaped = escaped;
  l.Word = gedcom_import::TagOf(tag);
  if (!tag.empty() && tag.size() <= 4) {
    gedcom_import::Tag raw = 0x20202020u;
    std::memcpy(&raw, tag.data(), tag.size());
    l.TagAsWord = raw == l.Word;
  }
  if (!xref.empty()) text_.append(xref);
  // The rest follows the tag in the line it came from: one copy takes both.
  if (rest.data() == tag.data() + tag.size())
    text_.append(tag.data(), tag.size() + rest.size());
  else
    text_.append(tag).append(rest);
}

// A line's sub-lines end at the next line that is no deeper, found for every line at once
// from the last line back, with the lines still waiting for their end on a stack.
void GedcomRecord::Finish() {
  const auto n = static_cast<std::uint32_t>(lines_.size());
  open_.clear();
  for (std::uint32_t i = n; i-- > 0;) {
    while (!open_.empty() && lines_[open_.back()].Level > lines_[i].Level) open_.pop_back();
    lines_[i].End = open_.empty() ? n : open_.back();
    open_.push_back(i);
  }
  open_.clear();
}

}  // namespace norv
