#include "gedcom/gedcom_record.h"

namespace norv {

void GedcomRecord::Add(int level, std::string_view xref, std::string_view tag,
                       std::string_view rest, std::uint32_t lineNo, bool escaped) {
  // Filled in place: a line built aside and copied in whole would be read back in pieces
  // other than those it was written in, which stalls every line.
  // The lines still open (their sub-lines may go on) are a stack of ever deeper lines:
  // this one ends those at its level or deeper.
  const auto k = static_cast<std::uint32_t>(lines_.size());
  while (!open_.empty() && lines_[open_.back()].Level >= level) {
    lines_[open_.back()].End = k;
    open_.pop_back();
  }
  open_.push_back(k);
  Line& l = lines_.emplace_back();
  l.LineNo = lineNo;
  l.Text = static_cast<std::uint32_t>(text_.size());
  l.XrefSize = static_cast<std::uint16_t>(xref.size());
  l.TagSize = static_cast<std::uint16_t>(tag.size());
  l.RestSize = static_cast<std::uint32_t>(rest.size());
  l.Level = static_cast<std::uint8_t>(level);
  l.Escaped = escaped;
  l.Word = gedcom_import::TagOf(tag);
  // The word is the tag itself when no letter of it was raised.
  bool asWord = tag.size() <= 4;
  for (std::size_t i = 0; i < tag.size() && i < 4; ++i)
    asWord = asWord && !(tag[i] >= 'a' && tag[i] <= 'z');
  l.TagAsWord = asWord;
  if (!xref.empty()) text_.append(xref);
  // The rest follows the tag in the line it came from: one copy takes both.
  if (rest.data() == tag.data() + tag.size())
    text_.append(tag.data(), tag.size() + rest.size());
  else
    text_.append(tag).append(rest);
}

// The lines whose sub-lines have not ended yet get the record's end.
void GedcomRecord::Finish() {
  const auto n = static_cast<std::uint32_t>(lines_.size());
  for (const std::uint32_t i : open_) lines_[i].End = n;
  open_.clear();
}

}  // namespace norv
