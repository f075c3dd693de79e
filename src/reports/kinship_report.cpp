#include "reports/kinship_report.h"

#include <algorithm>
#include <cstdlib>

#include "core/records.h"
#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"

namespace norv::reports {

namespace {

constexpr std::size_t NumberSpace = 65536;
constexpr std::int16_t Unseen = -1;

// The ancestry of one person up to MaxKinshipGenerations, breadth first, so that each
// ancestor carries the fewest generations between them and the person and the child
// through which that shortest line runs.
class Ancestry {
 public:
  Ancestry() : generation_(NumberSpace, Unseen), below_(NumberSpace, 0), coupleSeen_(NumberSpace) {}

  // Walks up from start; stops early when found(person) or foundCouple(parents' rel)
  // says the target is met, and returns the person (or child) where it was met.
  template <class PersonTarget, class CoupleTarget>
  PersonNo Walk(const RecordStore& s, PersonNo start, PersonTarget isTarget,
                CoupleTarget isTargetCouple, bool* viaCouple) {
    for (PersonNo p : queue_) generation_[p] = Unseen;
    for (RelNo r : couples_) coupleSeen_[r] = false;
    queue_.clear();
    couples_.clear();
    if (!s.PersonAt(start)) return 0;
    generation_[start] = 0;
    below_[start] = 0;
    queue_.push_back(start);
    for (std::size_t head = 0; head < queue_.size(); ++head) {
      const PersonNo q = queue_[head];
      if (isTarget(q)) {
        *viaCouple = false;
        return q;
      }
      const RelNo r = ParentsRelOf(s, q);
      if (r == 0 || !s.RelationshipAt(r)) continue;
      if (isTargetCouple(r)) {
        *viaCouple = true;
        return q;
      }
      const int up = generation_[q] + 1;
      if (up > MaxKinshipGenerations) continue;
      if (!coupleSeen_[r]) {
        coupleSeen_[r] = true;
        couples_.push_back(r);
      }
      for (PersonNo parent : {HusbandOf(s, r), WifeOf(s, r)}) {
        if (parent == 0 || !s.PersonAt(parent) || generation_[parent] != Unseen) continue;
        generation_[parent] = static_cast<std::int16_t>(up);
        below_[parent] = q;
        queue_.push_back(parent);
      }
    }
    return 0;
  }

  void WalkAll(const RecordStore& s, PersonNo start) {
    bool unused = false;
    Walk(s, start, [](PersonNo) { return false; }, [](RelNo) { return false; }, &unused);
  }

  bool Contains(PersonNo p) const { return generation_[p] != Unseen; }
  int GenerationOf(PersonNo p) const { return generation_[p]; }
  // Whether r is the parents' relationship of a person of the ancestry, with the parents
  // within the generation bound.
  bool ContainsCouple(RelNo r) const { return coupleSeen_[r]; }

  // The parents' relationships along the shortest line from the start up to top.
  std::vector<RelNo> LineTo(const RecordStore& s, PersonNo top) const {
    std::vector<RelNo> line(static_cast<std::size_t>(generation_[top]));
    for (PersonNo p = top; generation_[p] > 0;) {
      const PersonNo child = below_[p];
      line[static_cast<std::size_t>(generation_[child])] = ParentsRelOf(s, child);
      p = child;
    }
    return line;
  }

 private:
  std::vector<std::int16_t> generation_;
  std::vector<PersonNo> below_;
  std::vector<bool> coupleSeen_;
  std::vector<PersonNo> queue_;
  std::vector<RelNo> couples_;
};

bool SameCouple(const RecordStore& s, RelNo r, PersonNo husband, PersonNo wife) {
  return HusbandOf(s, r) == husband && WifeOf(s, r) == wife;
}

// A relationship on the first person's line of the same couple as r, when both partners
// of r are ancestors of the first person and r itself is not on that line: their
// children of either record are full siblings.
RelNo SameCoupleOnLine(const RecordStore& s, const Ancestry& first, RelNo r) {
  const PersonNo h = HusbandOf(s, r), w = WifeOf(s, r);
  if (h == 0 || w == 0 || !first.Contains(h) || !first.Contains(w)) return 0;
  for (RelNo other : RelationshipsOf(s, h))
    if (other != r && SameCouple(s, other, h, w) && first.ContainsCouple(other)) return other;
  return 0;
}

// Fills in the lines and generations of a link from both ancestries.
void TraceLink(const RecordStore& s, PersonNo start, KinshipLink& link, bool second,
               Ancestry& walk) {
  bool viaCouple = false;
  const PersonNo met = walk.Walk(
      s, start, [&](PersonNo p) { return link.IsPerson() && p == link.Person; },
      [&](RelNo r) { return !link.IsPerson() && SameCouple(s, r, link.Husband, link.Wife); },
      &viaCouple);
  int& generations = second ? link.B : link.A;
  std::vector<RelNo>& line = second ? link.Line2 : link.Line1;
  line = walk.LineTo(s, met);
  generations = walk.GenerationOf(met);
  if (viaCouple) {
    line.push_back(ParentsRelOf(s, met));
    ++generations;
  }
}

const char* Word(bool male, const char* m, const char* f) { return male ? m : f; }

std::string Ordinal(int k) {
  const int last2 = k % 100;
  const char* suffix = "th ";
  if (last2 < 11 || last2 > 13) {
    if (k % 10 == 1) suffix = "st ";
    if (k % 10 == 2) suffix = "nd ";
    if (k % 10 == 3) suffix = "rd ";
  }
  return std::to_string(k) + suffix;
}

// "g" n times, then the step word, then the base word.
std::string Generations(int gs, const char* step, const char* base) {
  return std::string(static_cast<std::size_t>(std::max(gs, 0)), 'g') + step + base;
}

}  // namespace

KinshipFinding FindKinship(const RecordStore& s, PersonNo p1, PersonNo p2) {
  KinshipFinding out;
  if (!s.PersonAt(p1) || !s.PersonAt(p2)) return out;
  Ancestry first;
  first.WalkAll(s, p1);

  auto addLink = [&](KinshipLink link) {
    for (const KinshipLink& l : out.Links)
      if (l.Person == link.Person && l.Husband == link.Husband && l.Wife == link.Wife) return;
    if (out.Links.size() >= static_cast<std::size_t>(MaxKinshipLinks)) {
      out.TooManyLinks = true;
      return;
    }
    out.Links.push_back(link);
  };

  // Depth first up from p2, the father's line before the mother's, not going above a
  // common ancestor; each parents' relationship is walked once, so the walk ends however
  // the links loop.
  struct Step {
    PersonNo person;
    int generation;
  };
  std::vector<Step> stack{{p2, 0}};
  std::vector<bool> walked(NumberSpace);
  while (!stack.empty()) {
    const Step at = stack.back();
    stack.pop_back();
    if (first.Contains(at.person)) {
      KinshipLink link;
      link.Person = at.person;
      addLink(link);
      continue;
    }
    const RelNo c = ParentsRelOf(s, at.person);
    if (c == 0 || !s.RelationshipAt(c) || at.generation + 1 > MaxKinshipGenerations) continue;
    RelNo onLine = first.ContainsCouple(c) ? c : SameCoupleOnLine(s, first, c);
    if (onLine) {
      KinshipLink link;
      link.Rel = onLine;
      link.Husband = HusbandOf(s, c);
      link.Wife = WifeOf(s, c);
      addLink(link);
      continue;
    }
    if (walked[c]) continue;
    walked[c] = true;
    if (PersonNo w = WifeOf(s, c); w && s.PersonAt(w)) stack.push_back({w, at.generation + 1});
    if (PersonNo h = HusbandOf(s, c); h && s.PersonAt(h)) stack.push_back({h, at.generation + 1});
  }

  Ancestry trace;
  for (KinshipLink& link : out.Links) {
    TraceLink(s, p1, link, false, trace);
    TraceLink(s, p2, link, true, trace);
  }
  return out;
}

std::string RelationName(int a, int b, char sex, bool half) {
  const bool male = sex == 'M';
  if (a == 0 && b == 0) return "self";
  if (b == 0) return Generations(a - 2, a >= 2 ? " grand " : "", Word(male, "son", "daughter"));
  if (a == 0) return Generations(b - 2, b >= 2 ? " grand " : "", Word(male, "father", "mother"));
  if (a == 1 && b == 1) return std::string(half ? "half " : "") + Word(male, "brother", "sister");
  if (b == 1) return Generations(a - 3, a >= 3 ? " grand " : "", Word(male, "nephew", "niece"));
  if (a == 1) return Generations(b - 3, b >= 3 ? " great " : "", Word(male, "uncle", "aunt"));
  std::string name = Ordinal(std::min(a, b) - 1) + "cousin";
  if (a != b) name += " " + std::to_string(std::abs(a - b)) + " times removed";
  return name;
}

namespace {

// The husband, the relationship line and the wife of r under the generation number n.
void CoupleLines(ReportContext& ctx, RelNo r, int n) {
  SetGenLabel(ctx, std::to_string(n) + "  ");
  SpouseLine(ctx, r, 'F');
  RelationshipBlock(ctx, r, 0, 'M');
  SetGenLabel(ctx, "    ");
  SpouseLine(ctx, r, 'M');
}

// One line of descent, from the link down to the person at generation 1.
void Lineage(ReportContext& ctx, const KinshipLink& link, PersonNo person, int generations,
             const std::vector<RelNo>& line) {
  TreeLine(ctx, "Lineage");
  for (int d = generations + 1; d >= 2 && !ctx.Stopped; --d) {
    if (link.IsPerson() && d == generations + 1) {
      SetGenLabel(ctx, (std::to_string(d) + "  ").substr(0, 2));
      PersonBlock(ctx, link.Person, 1);
    } else {
      CoupleLines(ctx, line[static_cast<std::size_t>(d - 2)], d);
    }
  }
  SetGenLabel(ctx, "1 ");
  PersonBlock(ctx, person, 1);
  Rule(ctx, 2);
}

void PrintLink(ReportContext& ctx, const KinshipLink& link, PersonNo p1, PersonNo p2, char sex1) {
  const std::string name = RelationName(link.A, link.B, sex1, link.IsPerson());
  const bool ancestors = ctx.Options.ShowCommonAncestors;
  if (ancestors) PersonBlock(ctx, p1, 1);
  TreeLine(ctx, ancestors ? "is " + name + " of" : name);
  if (ancestors) {
    PersonBlock(ctx, p2, 1);
    Emit(ctx, 'L', 0, "");
    if (link.IsPerson()) {
      TreeLine(ctx, "Common Ancestor of");
      PersonBlock(ctx, link.Person, 1);
    } else {
      TreeLine(ctx, "Common Ancestors of");
      if (link.Husband) PersonBlock(ctx, link.Husband, 1);
      if (link.Wife) PersonBlock(ctx, link.Wife, 1);
    }
    Rule(ctx, 2);
  }
  if (!ctx.Options.ShowLineage) return;
  Lineage(ctx, link, p1, link.A, link.Line1);
  Lineage(ctx, link, p2, link.B, link.Line2);
  Rule(ctx, 2);
}

}  // namespace

void KinshipReport(ReportContext& ctx) {
  Session& s = ctx.S();
  const PersonNo p1 = ctx.KinshipPerson1, p2 = ctx.KinshipPerson2;
  if (!s.store.PersonAt(p1) || !s.store.PersonAt(p2)) {
    ctx.Failed = true;
    ctx.FailureMessage = "The kinship report needs two persons of the file";
    return;
  }
  ctx.LevelOfDetail = 1;
  OpenReport(ctx);
  SetGenLabel(ctx, "Between ");
  PersonBlock(ctx, p1, 1);
  const char sex1 = SexOf(s.store, p1);
  SetGenLabel(ctx, "and     ");
  PersonBlock(ctx, p2, 1);
  SetGenLabel(ctx, " ");

  const KinshipFinding found = FindKinship(s.store, p1, p2);
  if (found.Links.empty()) {
    TreeLine(ctx, "No blood relationship");
    Rule(ctx, 2);
    return;
  }
  if (found.TooManyLinks)
    TreeLine(ctx, "There are more than " + std::to_string(MaxKinshipLinks) +
                      " common links; the first " + std::to_string(MaxKinshipLinks) + " follow");
  else if (found.Links.size() > 1)
    TreeLine(ctx, "There are " + std::to_string(found.Links.size()) + " common links");
  Rule(ctx, 2);
  for (const KinshipLink& link : found.Links) {
    if (ctx.Stopped) break;
    PrintLink(ctx, link, p1, p2, sex1);
  }
}

void RegisterKinshipReport(ReportRegistry& r) { r.Register(ReportKind::Kinship, KinshipReport); }

}  // namespace norv::reports
