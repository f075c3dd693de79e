// The descendant and ancestor stories: one numbered paragraph per person, generation by
// generation, with the children listed under their parents.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dates.h"
#include "core/display.h"
#include "core/records.h"
#include "core/text.h"
#include "platform/prompts.h"
#include "reports/engine.h"
#include "reports/family_reports.h"
#include "search/kinship.h"

namespace norv::reports {

namespace {

// BuildStoryList takes a blank relationship mark to mean "not walked yet", so marks left from
// earlier work would hide whole families if they were not cleared first.
void ClearMarks(Session& s) { SetMarks(s.store, MarkRule::All, ' ', ' '); }

// A person has something to tell beyond the name: more fields than the first four, notes
// when notes are shown, or a relationship of its own.
bool HasStory(const Session& s, PersonNo c, bool showNotes) {
  // A child without a story gets no paragraph but still appears, without a number, in the
  // children's list under its parents. Only the descendant list applies this test; ancestors are
  // added whatever their record holds.
  const std::uint8_t* rec = s.store.PersonAt(c);
  if (!rec) return false;
  if (rec[person_offset::StringCount] > 4) return true;
  if (showNotes && GetWord(rec, person_offset::NotesLength) > 0) return true;
  return FirstSpouseRelOf(s.store, c) != 0;
}

// 'S' means the person has a place in the story list. Children turns it into 'T' when it lists
// that person, so a repaint has to set the marks again from the kept list.
void MarkList(Session& s, const std::vector<StoryEntry>& list) {
  ClearMarks(s);
  for (const auto& e : list) SetPersonMark(s.store, e.Person, 'S');
}

// What a paragraph tells of one person, copied out of the working copies, which the
// partner's and the parents' lines load over.
struct Facts {
  // 0 means nothing was loaded, because the number was 0 or had no record; callers test this
  // before they use the rest.
  PersonNo Number = 0;
  char Sex = ' ';
  std::string Name;
  RelNo ParentsRel = 0;
  std::string BirthStored, DeathStored;
  std::string BirthText, ChristeningText, DeathText, BurialText;
  std::string BirthPlace, ChristeningPlace, DeathPlace, BurialPlace;
  std::string Occupation, Religion;
  std::string Notes;
};

// Loading goes through the session's single person buffer and texts, so the result is returned by
// value and stays valid while further people are loaded.
Facts LoadFacts(Session& s, PersonNo p, bool subst = false) {
  Facts f;
  if (!p || !s.store.PersonAt(p)) return f;
  if (subst)
    LoadPersonLineSubst(s, p);
  else
    LoadPersonLine(s, p);
  const PersonBuffer& b = s.person;
  f.Number = p;
  f.Sex = b.Sex();
  f.Name = s.texts.DisplayName;
  f.ParentsRel = b.ParentsRel;
  // The stored forms are kept beside the display texts because AgePhrase needs a date that starts
  // with its year.
  f.BirthStored = b.Field(pfDateOfBirth);
  f.DeathStored = b.Field(pfDateOfDeath);
  f.BirthText = s.texts.BirthText;
  // Christening and burial have no stored form here, so EventPart gets this text in both roles.
  // Untrimmed padding would count as a date and print the verb with nothing after it.
  f.ChristeningText = TrimBoth(s.texts.ChristeningText);
  f.DeathText = s.texts.DeathText;
  f.BurialText = TrimBoth(s.texts.BurialText);
  f.BirthPlace = TrimRight(b.Field(pfPlaceOfBirth));
  f.ChristeningPlace = TrimRight(b.Field(pfPlaceOfChristening));
  f.DeathPlace = TrimRight(b.Field(pfPlaceOfDeath));
  f.BurialPlace = TrimRight(b.Field(pfPlaceOfBurial));
  f.Occupation = TrimRight(b.Field(pfOccupation));
  f.Religion = TrimRight(b.Field(pfReligion));
  f.Notes = b.Notes;
  return f;
}

class StoryRun {
 public:
  explicit StoryRun(ReportContext& ctx) : ctx_(ctx), s_(ctx.S()) {}

  void Run() {
    // The list is built once per report, on its first run, so that a repaint neither
    // builds it again nor repeats its message.
    if (ctx_.FirstRun || ctx_.StoryKind != ctx_.Kind) {
      const bool ask = MayAsk(ctx_);
      bool truncated = false;
      ctx_.StoryList = BuildStoryList(s_, ctx_.Kind, ctx_.NrOfLevels, ctx_.Options.ShowNotes,
                                      &truncated);
      ctx_.StoryKind = ctx_.Kind;
      ctx_.FirstRun = false;
      if (truncated && ask && ctx_.prompts)
        ctx_.prompts->Message("Too many People, limited to 5000", "Error", platform::Buttons::Ok,
                              platform::Icon::Error);
    } else {
      MarkList(s_, ctx_.StoryList);
    }
    const auto& list = ctx_.StoryList;
    index_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) index_.emplace(list[i].Person, static_cast<int>(i + 1));
    OpenReport(ctx_);
    if (ctx_.Failed) return;
    for (std::size_t j = ResumeItem(ctx_); j < list.size(); ++j) {
      if (ctx_.Stopped || ctx_.Failed) break;
      ItemStart(ctx_, j);
      const StoryEntry& e = list[j];
      if (j == 0 || e.Generation != list[j - 1].Generation) {
        const FontSpec saved = ctx_.Canvas().Font();
        ctx_.Canvas().SetFont(FontSpec{"Arial", 13, true, false, false});
        TreeLine(ctx_, "Generation " + std::to_string(e.Generation));
        ctx_.Canvas().SetFont(saved);
        NewLine(ctx_);
      }
      if (e.First != -1) Paragraph(static_cast<int>(j + 1), e.Person, e.First);
      NewLine(ctx_);
    }
  }

 private:
  const std::string& Label(int n) const { return s_.language.ReportLabel[static_cast<std::size_t>(n)]; }

  void Append(std::string_view text) { buffer_ += text; }
  // ", " right after the last word: a phrase that ends in a blank would leave " ," behind.
  void AppendComma() {
    while (!buffer_.empty() && buffer_.back() == ' ') buffer_.pop_back();
    buffer_ += ", ";
  }

  // Makes one full stop out of whatever ends the buffer: "12. NAME, " becomes "12. NAME. ", and
  // text that already ends in ". " stays the same. Calling it twice in a row is therefore
  // harmless.
  void EndSentence() {
    while (!buffer_.empty() && buffer_.back() == ' ') buffer_.pop_back();
    if (buffer_.empty()) return;
    if (buffer_.back() == ',' || buffer_.back() == '.') buffer_.pop_back();
    buffer_ += ". ";
  }

  // Runs of blanks become one: date texts are padded ("ABT        1853") and the
  // phrases meet with a blank on both sides.
  void PrintParagraph() {
    // The text is compacted in place; out never passes i, so no character is overwritten before it
    // is read.
    std::size_t out = 0;
    for (std::size_t i = 0; i < buffer_.size(); ++i)
      if (buffer_[i] != ' ' || out == 0 || buffer_[out - 1] != ' ') buffer_[out++] = buffer_[i];
    buffer_.resize(out);
    PrintWrapped(ctx_, buffer_);
    // The relationship paragraphs append without clearing first and rely on this.
    buffer_.clear();
  }

  void AgePhrase(std::string_view d1, std::string_view d2) {
    // Only blanks among the first four characters are looked for: "1853" passes, "185 " does not.
    // If either date fails, the whole phrase is left out.
    auto hasYear = [](std::string_view d) {
      return d.size() >= 4 && d.substr(0, 4).find(' ') == std::string_view::npos;
    };
    if (!hasYear(d1) || !hasYear(d2)) return;
    Append("(" + Label(14) + " " + DateDifference(s_.dates, d1, d2) + ") ");
  }

  // One event: the verb, its date text, " in" and its place, each when present.
  void EventPart(const std::string& verb, const std::string& stored, const std::string& text,
                 const std::string& place) {
    // With only a place known, the result is the verb, the "in" label and the place; with nothing
    // known, the verb is dropped too.
    if (TrimRight(stored).empty() && text.empty() && place.empty()) return;
    Append(verb);
    if (!TrimRight(stored).empty() || !text.empty()) Append(" " + text);
    if (!place.empty()) Append(" " + Label(2) + " " + place);
    Append(", ");
  }

  // Appends to a sentence already begun with a name, and closes it even when no event is known.
  // Occupation and religion come after that because each is a sentence of its own.
  void LifePhrase(const Facts& f, bool ages) {
    EventPart(Label(1), f.BirthStored, f.BirthText, f.BirthPlace);
    EventPart(s_.language.BaptismWord, f.ChristeningText, f.ChristeningText, f.ChristeningPlace);
    EventPart(Label(5), f.DeathStored, f.DeathText, f.DeathPlace);
    if (ages) AgePhrase(f.BirthStored, f.DeathStored);
    EventPart(Label(6), f.BurialText, f.BurialText, f.BurialPlace);
    EndSentence();
    if (!f.Occupation.empty()) Append(Label(12) + " " + f.Occupation + ". ");
    if (!f.Religion.empty()) Append(Label(13) + " " + f.Religion + ". ");
  }

  // "(son of FATHER and MOTHER - 3) "; a parent that is missing is left out with its "and".
  void ParentsPhrase(const Facts& f, int parent) {
    if (!f.ParentsRel || !s_.store.RelationshipAt(f.ParentsRel)) return;
    const PersonNo father = HusbandOf(s_.store, f.ParentsRel);
    const PersonNo mother = WifeOf(s_.store, f.ParentsRel);
    const bool hasFather = father && s_.store.PersonAt(father);
    const bool hasMother = mother && s_.store.PersonAt(mother);
    if (!hasFather && !hasMother) return;
    // Any sex other than 'M' takes the second label.
    std::string phrase = "(" + Label(f.Sex == 'M' ? 15 : 16);
    if (hasFather) {
      // NameOf may load another person into the session; f is a copy and is not affected.
      phrase += " " + NameOf(father);
      if (hasMother) phrase += " " + Label(18);
    }
    if (hasMother) phrase += " " + NameOf(mother);
    if (parent > 0) phrase += " - " + std::to_string(parent);
    Append(phrase + ") ");
  }

  void Paragraph(int n, PersonNo p, int parent) {
    const ReportOptions& o = ctx_.Options;
    buffer_.clear();
    const Facts f = LoadFacts(s_, p);
    if (!f.Number) return;
    if (n) Append(std::to_string(n) + ". ");
    Append(f.Name + ", ");
    if (o.ShowParentsOfPerson) ParentsPhrase(f, parent);
    LifePhrase(f, o.ShowAge);
    PrintParagraph();
    NewLine(ctx_);
    if (o.ShowNotes && !f.Notes.empty()) {
      PrintWrapped(ctx_, f.Notes);
      NewLine(ctx_);
    }
    const std::vector<RelNo> rels = RelationshipsOf(s_.store, p);
    for (RelNo r : rels) {
      if (ctx_.Stopped || ctx_.Failed) return;
      LoadRelationshipDates(s_, r);
      const RelationshipBuffer rel = s_.rel;
      const std::string relDateText = TrimBoth(s_.texts.RelDateText);
      const std::string divorceText = TrimBoth(s_.texts.DivorceDateText);
      const bool unmarried = rel.Field(rfMarried) == "N";
      Append(Label(f.Sex == 'M' ? 9 : 10) + " " + Label(unmarried ? 19 : 7) + " ");
      if (o.ShowAge) AgePhrase(f.BirthStored, rel.Field(rfDateOfRel));
      const PersonNo partnerNo = f.Sex == 'M' ? rel.Wife : rel.Husband;
      const Facts partner = LoadFacts(s_, partnerNo);
      // Without a partner the verb goes straight on to the date and place: no name, and
      // no comma after a name that is not there.
      if (partner.Number) {
        if (unmarried) Append(Label(20) + " ");
        Append(partner.Name + " ");
        if (o.ShowAge) AgePhrase(partner.BirthStored, rel.Field(rfDateOfRel));
        AppendComma();
        if (o.ShowParentsOfPerson) ParentsPhrase(partner, 0);
      }
      if (!TrimRight(rel.Field(rfDateOfRel)).empty()) Append(relDateText + " ");
      if (!TrimRight(rel.Field(rfPlaceOfRel)).empty())
        Append(" " + Label(2) + " " + TrimRight(rel.Field(rfPlaceOfRel)) + " ");
      if (partner.Number)
        LifePhrase(partner, o.ShowAge);
      else
        EndSentence();
      const bool divorced = rel.Field(rfDivorced) == "Y" ||
                            !TrimRight(rel.Field(rfDateOfDivorce)).empty() ||
                            !TrimRight(rel.Field(rfPlaceOfDivorce)).empty();
      if (divorced) {
        EndSentence();
        Append(Label(11) + " " + Label(8) + " ");
        if (!TrimRight(rel.Field(rfDateOfDivorce)).empty()) Append(divorceText + " ");
        if (!TrimRight(rel.Field(rfPlaceOfDivorce)).empty())
          Append(" " + Label(2) + " " + TrimRight(rel.Field(rfPlaceOfDivorce)) + " ");
        EndSentence();
      }
      PrintParagraph();
      NewLine(ctx_);
      if (o.ShowNotes) {
        if (!partner.Notes.empty()) {
          PrintWrapped(ctx_, partner.Notes);
          NewLine(ctx_);
        }
        if (!rel.Notes.empty()) {
          PrintWrapped(ctx_, rel.Notes);
          NewLine(ctx_);
        }
      }
    }
    Children(p, rels);
  }

  void Children(PersonNo p, const std::vector<RelNo>& rels) {
    int k = 0;
    for (RelNo r : rels) {
      if (ctx_.Stopped || ctx_.Failed) return;
      const std::vector<PersonNo> children = ChildrenOf(s_.store, r);
      if (!children.empty()) {
        const PersonNo other = PartnerOf(s_.store, p, r);
        TreeLine(ctx_, other && s_.store.PersonAt(other) ? Label(17) + " " + NameOf(other) + ":"
                                                         : ChildrenWithoutPartner());
      }
      for (PersonNo c : children) {
        ++k;
        LoadPersonLineSubst(s_, c);
        const std::string childName = s_.texts.DisplayName;
        const std::string birth = CollapseBlanks(s_.texts.BirthText);
        NewLine(ctx_);
        const char mark = PersonMark(s_.store, c);
        if (mark == 'S' || mark == 'T') {
          // The number of the child's own paragraph: its place in the list.
          auto it = index_.find(c);
          if (mark == 'S') SetPersonMark(s_.store, c, 'T');
          if (it != index_.end()) {
            EmitAtInches(ctx_, 'r', 0.2, "+");
            EmitAtInches(ctx_, 'r', 0.5, std::to_string(it->second));
          }
        }
        EmitAtInches(ctx_, 'r', 1.0, RomanNumeral(k));
        std::string line = childName;
        // A christening date standing in for a missing birth ("*" and the date) is told
        // as what it is.
        if (!birth.empty() && birth[0] == '*')
          line += "       " + s_.language.BaptismWord + " " + TrimBoth(birth.substr(1));
        else if (!birth.empty())
          line += "       " + Label(1) + " " + birth;
        EmitAtInches(ctx_, 'l', 1.5, line);
      }
      NewLine(ctx_);
    }
  }

  // The phrase before the children of a relationship without a partner: the words that
  // introduce the children without the word before the partner ("Children with" ->
  // "Children:"), when the language's phrase ends in that word.
  std::string ChildrenWithoutPartner() const {
    std::string phrase = TrimRight(Label(17));
    const std::string with = " " + TrimBoth(Label(20));
    if (with.size() > 1 && phrase.size() > with.size() && phrase.ends_with(with))
      phrase.resize(phrase.size() - with.size());
    return phrase + ":";
  }

  // The display name of p, looked up once per run: parents and partners are named again
  // in every paragraph of their children.
  const std::string& NameOf(PersonNo p) {
    // Only the first call for p loads the session's buffers, so callers must not count on what
    // those hold afterwards.
    auto [it, added] = names_.try_emplace(p);
    if (added) {
      LoadPersonLine(s_, p);
      it->second = s_.texts.DisplayName;
    }
    return it->second;
  }

  ReportContext& ctx_;
  Session& s_;
  std::string buffer_;
  std::unordered_map<PersonNo, int> index_;
  std::unordered_map<PersonNo, std::string> names_;
};

}  // namespace

// Walks breadth first: the list is also the queue, and entries added at its end are expanded later
// by the same loop. The result is empty when the current person has no record.
std::vector<StoryEntry> BuildStoryList(Session& s, ReportKind kind, int nrOfLevels, bool showNotes,
                                       bool* truncated) {
  std::vector<StoryEntry> list;
  if (truncated) *truncated = false;
  ClearMarks(s);
  if (!s.store.PersonAt(s.CurrentPerson)) return list;
  list.push_back({s.CurrentPerson, 1, 0, 0});
  const bool descendants = kind == ReportKind::DescendantStory;
  // Takes an index, not a reference, because push_back may move the entries.
  auto add = [&](std::size_t i, PersonNo p, int first, int second) {
    if (list.size() >= StoryListCapacity) {
      if (truncated) *truncated = true;
      return;
    }
    const int number = static_cast<int>(list.size()) + 1;
    // For descendants, Second becomes the number of the first child listed: a start person with
    // two listed children gets 2, and the child numbered 3 leaves it alone. Ancestor entries after
    // the first already hold their child's number here.
    if (list[i].Second == 0) list[i].Second = number;
    list.push_back({p, list[i].Generation + 1, first, second});
  };
  // With 3 levels, generations 1 and 2 are expanded and the list ends with generation 3.
  for (std::size_t i = 0; i < list.size() && list[i].Generation <= nrOfLevels - 1; ++i) {
    const PersonNo p = list[i].Person;
    if (descendants) {
      for (RelNo r : RelationshipsOf(s.store, p)) {
        // A couple can be reached through both partners; the mark lets their children in only
        // once.
        if (RelationshipMark(s.store, r) != ' ') continue;
        SetRelationshipMark(s.store, r, 'S');
        for (PersonNo c : ChildrenOf(s.store, r))
          if (HasStory(s, c, showNotes)) add(i, c, static_cast<int>(i + 1), 0);
      }
    } else {
      const RelNo f = ParentsRelOf(s.store, p);
      // Ancestors who share parents lead to the same relationship, which is followed the first
      // time only.
      if (!f || !s.store.RelationshipAt(f) || RelationshipMark(s.store, f) != ' ') continue;
      SetRelationshipMark(s.store, f, 'S');
      const PersonNo husband = HusbandOf(s.store, f);
      const PersonNo wife = WifeOf(s.store, f);
      const int child = static_cast<int>(i + 1);
      if (husband && s.store.PersonAt(husband)) add(i, husband, 0, child);
      if (wife && s.store.PersonAt(wife)) {
        // A mother is told in her husband's paragraph when this is her only
        // relationship; without a husband she gets her own.
        const bool only = FirstSpouseRelOf(s.store, wife) == f && WifeNextRelOf(s.store, f) == 0;
        add(i, wife, only && husband && s.store.PersonAt(husband) ? -1 : 0, child);
      }
    }
    // A list that is exactly full goes on; only a person actually left out ends the walk.
    if (list.size() >= StoryListCapacity && truncated && *truncated) break;
  }
  MarkList(s, list);
  return list;
}

void Story(ReportContext& ctx) { StoryRun(ctx).Run(); }

}  // namespace norv::reports
