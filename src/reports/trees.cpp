#include "reports/trees.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/text.h"
#include "core/records.h"
#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"

namespace norv::reports {

namespace {

constexpr const char* AlreadyListed = "..... ..... .....";
// The trees go no deeper than the dialog's largest number of levels, so their recursion
// is bounded by it whatever the file holds.
constexpr int MaxTreeLevels = 99;

int Levels(const ReportContext& ctx) { return std::clamp(ctx.NrOfLevels, 0, MaxTreeLevels); }

// The family lists of a walk, each read into a buffer kept for its depth, so that the
// walk allocates nothing per family. A list that a damaged file closes into a circle ends
// at its first repeat, as ChildrenOf and RelationshipsOf end.
class ListBuffers {
 public:
  // Every depth's buffer exists from the start: a list of a deeper family must never move
  // the list of the family being walked above it.
  ListBuffers() : buffers_(MaxTreeLevels + 3), stamp_(65536) {}

  template <class Exists, class Next>
  const std::vector<std::uint16_t>& Read(int depth, std::uint16_t first, Exists exists, Next next) {
    std::vector<std::uint16_t>& list =
        buffers_[static_cast<std::size_t>(std::clamp(depth, 0, MaxTreeLevels + 2))];
    list.clear();
    if (++id_ == 0) {  // the stamps wrapped: start them afresh
      std::fill(stamp_.begin(), stamp_.end(), 0);
      id_ = 1;
    }
    for (std::uint16_t n = first; n != 0 && exists(n) && stamp_[n] != id_; n = next(n)) {
      stamp_[n] = id_;
      list.push_back(n);
    }
    return list;
  }

 private:
  std::vector<std::vector<std::uint16_t>> buffers_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t id_ = 0;
};

// The walks print as they go, one item a person, a relationship, a connector set for the
// lines below or a gap (ItemWalk): a page laid out alone begins at the item that was
// printing when it began, the walk passing over those before without printing. The walks
// keep the generation themselves, and each item sets it for what it prints. They remember
// which relationships they expanded in their own table, fresh for every run, instead of
// in the records' marks: a find or an earlier report may have left marks behind, and a
// table needs no pass over the whole file to clear.
class DescendantWalk {
 public:
  explicit DescendantWalk(ReportContext& ctx)
      : ctx_(ctx), s_(ctx.S().store), expanded_(65536), levels_(Levels(ctx)), items_(ctx) {}

  bool Expanded(RelNo r) const { return expanded_[r]; }

  // p at generation depth; link: the connector of p among its brothers and sisters ('Y'
  // or 'L'), none for a start person.
  void Person(PersonNo p, int depth, char link = 0) {
    if (items_.Next()) {
      ctx_.GenDepth = depth;
      if (link) SetConnector(ctx_, static_cast<std::size_t>(depth), link);
      SetConnector(ctx_, static_cast<std::size_t>(depth + 1), '-');
      PersonWithGen(ctx_, p);
    }
    const char sex = SexOf(s_, p);
    const std::vector<RelNo>& rels = relationships_.Read(
        depth, FirstSpouseRelOf(s_, p), [&](RelNo r) { return s_.RelationshipAt(r) != nullptr; },
        [&](RelNo r) { return NextRelOf(s_, p, r); });
    for (std::size_t i = 0; i < rels.size() && !ctx_.Stopped; ++i) Relationship(rels[i], sex, depth);
  }

  // The two blank lines after the tree of a start person.
  void Gap() {
    if (!items_.Next()) return;
    NewLine(ctx_);
    NewLine(ctx_);
  }

 private:
  void Relationship(RelNo r, char sex, int depth) {
    // Listed already, or reached again through the other partner.
    const bool listed = expanded_[r];
    if (items_.Next()) {
      ctx_.GenDepth = depth;
      SetConnectorsLength(ctx_, static_cast<std::size_t>(depth + 1));
      RelationshipBlock(ctx_, r, 0, sex);
      SpouseLine(ctx_, r, sex);
      if (listed) TreeLine(ctx_, AlreadyListed);
    }
    if (listed) return;
    expanded_[r] = true;
    if (levels_ < depth + 1) return;
    const std::vector<PersonNo>& children = children_.Read(
        depth + 1, FirstChildOf(s_, r), [&](PersonNo c) { return s_.PersonAt(c) != nullptr; },
        [&](PersonNo c) { return NextSiblingOf(s_, c); });
    for (std::size_t i = 0; i < children.size() && !ctx_.Stopped; ++i)
      Person(children[i], depth + 1, i + 1 < children.size() ? 'Y' : 'L');
  }

  ReportContext& ctx_;
  const RecordStore& s_;
  std::vector<bool> expanded_;
  int levels_;
  ListBuffers relationships_, children_;
  ItemWalk items_;
};

class AncestorWalk {
 public:
  explicit AncestorWalk(ReportContext& ctx)
      : ctx_(ctx), s_(ctx.S().store), expanded_(65536), levels_(Levels(ctx)),
        siblings_(ctx.Options.ShowSiblingsOfParents), items_(ctx) {}

  // p at generation depth, with the relationship v in which p is a parent of the person
  // printed before (0 for the current person).
  void Person(RelNo v, PersonNo p, int depth) {
    if (levels_ < depth || ctx_.Stopped) return;
    const char sex = SexOf(s_, p);
    if (items_.Next()) {
      ctx_.GenDepth = depth;
      PersonWithGen(ctx_, p);
      if (v != 0 && sex == 'M') RelationshipBlock(ctx_, v, 0, sex);
    }
    const RelNo parents = ParentsRelOf(s_, p);
    if (parents == 0 || !s_.RelationshipAt(parents)) return;
    if (expanded_[parents]) {
      if (items_.Next()) {
        ctx_.GenDepth = depth;
        TreeLine(ctx_, AlreadyListed);
      }
      return;
    }
    expanded_[parents] = true;
    // Both read now: the father's line must not decide who the mother is.
    const PersonNo father = HusbandOf(s_, parents), mother = WifeOf(s_, parents);
    Connector(depth, 'I');
    if (father && s_.PersonAt(father)) Parent(parents, father, depth);
    if (mother && s_.PersonAt(mother)) Parent(parents, mother, depth);
    Connector(depth, ' ');
  }

 private:
  // The connector of the parents of a person at generation depth.
  void Connector(int depth, char code) {
    if (items_.Next()) SetConnector(ctx_, static_cast<std::size_t>(depth + 1), code);
  }

  // The ancestor a, a parent of a person at generation depth, among his or her brothers
  // and sisters, each sibling at the ancestor's generation when that generation is
  // printed at all.
  void Parent(RelNo v, PersonNo a, int depth) {
    const char link = SexOf(s_, a) == 'M' ? 'Y' : 'L';
    const RelNo family = ParentsRelOf(s_, a);
    bool met = false;
    if (family != 0 && s_.RelationshipAt(family)) {
      for (PersonNo f : ChildrenOf(s_, family)) {
        if (ctx_.Stopped) return;
        if (f == a && !met) {
          met = true;
          Connector(depth, link);
          Person(v, a, depth + 1);
        } else if (f != a && siblings_ && levels_ >= depth + 1 && items_.Next()) {
          ctx_.GenDepth = depth + 1;
          PersonWithGen(ctx_, f);
        }
      }
    }
    // Without parents, or missing from their children's list in a damaged file.
    if (!met) {
      Connector(depth, link);
      Person(v, a, depth + 1);
    }
  }

  ReportContext& ctx_;
  const RecordStore& s_;
  std::vector<bool> expanded_;
  int levels_;
  bool siblings_;
  ItemWalk items_;
};

PersonNo StartPerson(ReportContext& ctx) {
  const PersonNo p = ctx.S().CurrentPerson;
  return ctx.S().store.PersonAt(p) ? p : 0;
}

}  // namespace

void DescendantTree(ReportContext& ctx) {
  Session& s = ctx.S();
  ctx.GenDepth = 1;
  OpenReport(ctx);
  if (!ctx.Options.FindStartPoints) {
    DescendantWalk walk(ctx);
    if (PersonNo p = StartPerson(ctx)) walk.Person(p, 1);
    return;
  }
  if (ctx.FirstRun) {
    // The find is asked in the run that prepares the preview, never while it paints.
    if (!MayAsk(ctx) || !ctx.host) {
      s.ReloadRequested = false;
    } else {
      ctx.FirstRun = false;
      ctx.host->FindSelection(s, "1   ");
    }
  }
  if (!s.ReloadRequested) {
    ctx.Cancelled = true;
    return;
  }
  DescendantWalk walk(ctx);
  const FindEntryList& list = s.FindEntries;
  for (std::uint32_t n = 1; n <= list.Count() && !ctx.Stopped; ++n) {
    const FindEntry& e = list.At(n);
    if (IsRelationshipEntry(e.Type)) continue;
    const PersonNo p = e.Number;
    const RelNo first = FirstSpouseRelOf(s.store, p);
    if (!s.store.PersonAt(p) || first == 0 || walk.Expanded(first)) continue;
    walk.Person(p, 1);
    walk.Gap();
  }
}

void AncestorTree(ReportContext& ctx) {
  ctx.GenDepth = 0;
  OpenReport(ctx);
  AncestorWalk walk(ctx);
  if (PersonNo p = StartPerson(ctx)) walk.Person(0, p, 1);
}

PedigreeSlots FillPedigree(const RecordStore& s, PersonNo p) {
  PedigreeSlots slots{};
  if (!s.PersonAt(p)) return slots;
  // Slot by slot downwards: each filled slot's parents go to 2n and 2n + 1 by their place
  // in the relationship, so a record with an odd sex cannot overwrite its partner.
  slots[1] = {p, 0};
  for (std::size_t n = 1; n < 32; ++n) {
    const PersonNo q = slots[n].Person;
    if (q == 0) continue;
    const RelNo f = ParentsRelOf(s, q);
    if (f == 0 || !s.RelationshipAt(f)) continue;
    if (PersonNo h = HusbandOf(s, f); h && s.PersonAt(h)) slots[2 * n] = {h, n < 16 ? f : RelNo{0}};
    if (PersonNo w = WifeOf(s, f); w && s.PersonAt(w)) slots[2 * n + 1] = {w, 0};
  }
  return slots;
}

namespace {

struct PedigreeGeneration {
  std::size_t first, last;
  double left, right;
  double y0, step;  // line y of slot n: y0 + step * (n - first)
};

constexpr PedigreeGeneration PedigreeRows[] = {
    {1, 1, 0, 1.5, 4.375, 0},         {2, 3, 0.35, 1.85, 2.375, 4},
    {4, 7, 0.725, 2.225, 1.375, 2},   {8, 15, 2.225, 3.725, 0.875, 1},
    {16, 31, 3.725, 5.225, 0.625, 0.5}, {32, 63, 5.225, 6.725, 0.5, 0.25},
};

// The chart's width and the depth of its lowest texts, in inches: narrower margins than
// these squeeze the chart to fit between them.
constexpr double PedigreeWidth = 6.725, PedigreeDepth = 8.75;

void PedigreeBox(ReportContext& ctx, double x, double y, double scaleX, PersonNo p, RelNo r) {
  if (p == 0 || ctx.Options.ShowBlankChart) return;
  Session& s = ctx.S();
  LoadPersonLineSubst(s, p);
  const std::string title = s.person.Field(pfTitle);
  std::string given = " " + title + (title.empty() ? "" : " ") + s.person.Field(pfFirstName);
  const std::string family = " " + s.texts.FamilyNameText;
  const std::string birth = CollapseBlanks(s.texts.BirthText);
  const std::string death = CollapseBlanks(s.texts.DeathText);
  ReportCanvas& c = ctx.Canvas();
  const int room = static_cast<int>(1.4 * scaleX * ctx.dpiX + 0.5);
  // The last given name goes first, while the text is too wide.
  while (c.TextWidth(given + family) > room) {
    const std::size_t blank = given.rfind(' ');
    if (blank == std::string::npos || blank == 0) break;
    given.resize(blank);
  }
  std::string name = given + family;
  // A family name too wide even alone is cut, so that it stays in its slot.
  while (name.size() > 1 && c.TextWidth(name) > room) name.pop_back();
  EmitAtPosition(ctx, 'L', x, y + 0.2325, name);
  EmitAtPosition(ctx, 'L', x, y + 0.3475, CutToWidth(c, " (" + birth + " - " + death + ")", room));
  if (r != 0) {
    LoadRelationshipLine(s, r);
    if (!s.texts.RelDateText.empty())
      EmitAtPosition(ctx, 'L', x, y + 0.4475, CutToWidth(c, " " + s.texts.RelationshipLine, room));
  }
}

}  // namespace

void PedigreeTree(ReportContext& ctx) {
  ctx.GenDepth = 0;
  const PedigreeSlots slots = FillPedigree(ctx.S().store, StartPerson(ctx));
  OpenReport(ctx);
  if (ctx.Failed) return;
  ReportCanvas& c = ctx.Canvas();
  c.SetFont(FontSpec{"Arial", 7, false, false, false});
  const int bottom = ctx.m.bottomY;
  ctx.m.bottomY = 999999;  // the chart is one page whatever the font
  Emit(ctx, 'L', 0, " ");
  // Held between the margins: squeezed across (and down) when they leave less room. A
  // text file has no margins and keeps the texts whole.
  const bool paper = ctx.Target != OutputTarget::File;
  const double sx = paper ? std::min(1.0, ctx.m.textWidth / (PedigreeWidth * ctx.dpiX)) : 1.0;
  const double sy =
      paper ? std::min(1.0, (BottomMarginY(ctx) - ctx.m.topY) / (PedigreeDepth * ctx.dpiY)) : 1.0;
  auto line = [&](double x1, double y1, double x2, double y2) {
    DrawLineInches(ctx, x1 * sx, y1 * sy, x2 * sx, y2 * sy);
  };
  for (const PedigreeGeneration& g : PedigreeRows)
    for (std::size_t n = g.first; n <= g.last && !ctx.Failed; ++n) {
      const double y = g.y0 + g.step * static_cast<double>(n - g.first);
      line(g.left, y, g.right, y);
      // The texts keep their places about the line.
      PedigreeBox(ctx, g.left * sx, y * sy, sx, slots[n].Person, slots[n].Relationship);
    }
  line(0.35, 2.375, 0.35, 4.175);
  line(0.35, 4.575, 0.35, 6.375);
  for (auto [from, to] : {std::pair{1.375, 2.175}, {2.575, 3.375}, {5.375, 6.175}, {6.575, 7.375}})
    line(0.725, from, 0.725, to);
  for (int j = 0; j <= 3; ++j) line(2.225, 0.875 + 2 * j, 2.225, 1.875 + 2 * j);
  for (int j = 0; j <= 7; ++j) line(3.725, 0.625 + j, 3.725, 1.125 + j);
  for (int j = 0; j <= 15; ++j) line(5.225, 0.5 + 0.5 * j, 5.225, 0.75 + 0.5 * j);
  ctx.m.bottomY = bottom;
  c.SetFont(ctx.ReportFont);
}

void RegisterTreeReports(ReportRegistry& r) {
  r.Register(ReportKind::DescendantTree, DescendantTree);
  r.Register(ReportKind::AncestorTree, AncestorTree);
  r.Register(ReportKind::PedigreeTree, PedigreeTree);
}

}  // namespace norv::reports
