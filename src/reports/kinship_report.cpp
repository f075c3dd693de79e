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

  // Walks up from start; stops early when isTarget(person) or isTargetCouple(parents'
  // rel) says the target is met, and returns the person (or child) where it was met.
  // Above a person that is not the target the walk goes on only when blocks(person) is
  // false and passes(parents' rel) true.
  template <class PersonTarget, class CoupleTarget, class Blocks, class Passes>
  PersonNo Walk(const RecordStore& s, PersonNo start, PersonTarget isTarget,
                CoupleTarget isTargetCouple, Blocks blocks, Passes passes, bool* viaCouple) {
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
      if (blocks(q)) continue;
      const RelNo r = ParentsRelOf(s, q);
      if (r == 0 || !s.RelationshipAt(r)) continue;
      if (isTargetCouple(r)) {
        *viaCouple = true;
        return q;
      }
      const int up = generation_[q] + 1;
      if (up > MaxKinshipGenerations || !passes(r)) continue;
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
    Walk(
        s, start, [](PersonNo) { return false; }, [](RelNo) { return false; },
        [](PersonNo) { return false; }, [](RelNo) { return true; }, &unused);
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

// A relationship on the other person's line of the same couple as r, when both partners
// of r are ancestors of the other person and r itself is not on that line: their
// children of either record are full siblings.
RelNo SameCoupleOnLine(const RecordStore& s, const Ancestry& other, RelNo r) {
  const PersonNo h = HusbandOf(s, r), w = WifeOf(s, r);
  if (h == 0 || w == 0 || !other.Contains(h) || !other.Contains(w)) return 0;
  for (RelNo rel : RelationshipsOf(s, h))
    if (rel != r && SameCouple(s, rel, h, w) && other.ContainsCouple(rel)) return rel;
  return 0;
}

// The relationship of other's ancestry that the couple of r stands for, or 0.
RelNo CoupleOnLine(const RecordStore& s, const Ancestry& other, RelNo r) {
  return other.ContainsCouple(r) ? r : SameCoupleOnLine(s, other, r);
}

// A link as the walk up from one person meets it, before its lines are known.
struct MetLink {
  PersonNo Person = 0, Husband = 0, Wife = 0;
  bool operator==(const MetLink&) const = default;
};

// Depth first up from start, the father's line before the mother's, not going above an
// ancestor of the other person (a common ancestor) nor through a couple on the other's
// line: the links in the order met. Each parents' relationship is walked once, so the
// walk ends however the links loop.
std::vector<MetLink> MeetingLinks(const RecordStore& s, PersonNo start, const Ancestry& other) {
  std::vector<MetLink> links;
  auto add = [&](MetLink l) {
    if (std::find(links.begin(), links.end(), l) == links.end()) links.push_back(l);
  };
  struct Step {
    PersonNo person;
    int generation;
  };
  std::vector<Step> stack{{start, 0}};
  std::vector<bool> walked(NumberSpace);
  while (!stack.empty()) {
    const Step at = stack.back();
    stack.pop_back();
    if (other.Contains(at.person)) {
      add({at.person, 0, 0});
      continue;
    }
    const RelNo c = ParentsRelOf(s, at.person);
    if (c == 0 || !s.RelationshipAt(c) || at.generation + 1 > MaxKinshipGenerations) continue;
    if (CoupleOnLine(s, other, c)) {
      add({0, HusbandOf(s, c), WifeOf(s, c)});
      continue;
    }
    if (walked[c]) continue;
    walked[c] = true;
    if (PersonNo w = WifeOf(s, c); w && s.PersonAt(w)) stack.push_back({w, at.generation + 1});
    if (PersonNo h = HusbandOf(s, c); h && s.PersonAt(h)) stack.push_back({h, at.generation + 1});
  }
  return links;
}

// The line from start up to the link: the parents' relationships (the last one the
// couple's for a couple link) and so its length; none when the link is not reached.
// With other, the line keeps clear of the other person's ancestry, as the walk that met
// the link did: it neither passes a common ancestor nor goes through a couple on the
// other's line. Without it, the shortest line of all.
std::vector<RelNo> LineUp(const RecordStore& s, PersonNo start, const MetLink& link,
                          const Ancestry* other, Ancestry& walk, bool* reached) {
  bool viaCouple = false;
  const bool isPerson = link.Person != 0;
  const PersonNo met = walk.Walk(
      s, start, [&](PersonNo p) { return isPerson && p == link.Person; },
      [&](RelNo r) { return !isPerson && SameCouple(s, r, link.Husband, link.Wife); },
      [&](PersonNo p) { return other && other->Contains(p); },
      [&](RelNo r) { return !other || !CoupleOnLine(s, *other, r); },
      &viaCouple);
  *reached = met != 0;
  if (!met) return {};
  std::vector<RelNo> line = walk.LineTo(s, met);
  if (viaCouple) line.push_back(ParentsRelOf(s, met));
  return line;
}

const char* Word(char sex, const char* m, const char* f, const std::string& neutral) {
  if (sex == 'M') return m;
  if (sex == 'F') return f;
  return neutral.c_str();
}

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

// "g" n times, then the step word, then the base word; no blank in front when there is
// no "g" ("grand son", "g grand son").
std::string Generations(int gs, const char* step, const char* base) {
  std::string out(static_cast<std::size_t>(std::max(gs, 0)), 'g');
  out += step;
  out += base;
  const std::size_t first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace

KinshipFinding FindKinship(const RecordStore& s, PersonNo p1, PersonNo p2) {
  KinshipFinding out;
  if (!s.PersonAt(p1) || !s.PersonAt(p2)) return out;
  Ancestry first, second;
  first.WalkAll(s, p1);
  second.WalkAll(s, p2);

  // The links the walk up from p2 meets, then those the walk up from p1 meets besides,
  // so that both orders of the two persons name the same links.
  const std::vector<MetLink> fromSecond = MeetingLinks(s, p2, first);
  const std::vector<MetLink> fromFirst = MeetingLinks(s, p1, second);
  std::vector<MetLink> met = fromSecond;
  for (const MetLink& l : fromFirst)
    if (std::find(met.begin(), met.end(), l) == met.end()) met.push_back(l);
  if (met.size() > static_cast<std::size_t>(MaxKinshipLinks)) {
    out.TooManyLinks = true;
    met.resize(static_cast<std::size_t>(MaxKinshipLinks));
  }

  // Each link's pair of lines: the line of the person whose walk met it keeps clear of
  // the other's ancestry, and the other person's line, wholly inside that ancestry, is
  // then separate from it. A link met from both sides has two such pairs: the shorter
  // one in all is taken, then the one of more even lengths, then the one where the person
  // of the lower number has the shorter line, so that the choice is the same whichever
  // person comes first.
  Ancestry walk;
  for (const MetLink& m : met) {
    struct Pair {
      std::vector<RelNo> line1, line2;
    };
    std::vector<Pair> pairs;
    bool reached1 = false, reached2 = false;
    if (std::find(fromSecond.begin(), fromSecond.end(), m) != fromSecond.end()) {
      Pair p;
      p.line2 = LineUp(s, p2, m, &first, walk, &reached2);
      p.line1 = LineUp(s, p1, m, nullptr, walk, &reached1);
      if (reached1 && reached2) pairs.push_back(std::move(p));
    }
    if (std::find(fromFirst.begin(), fromFirst.end(), m) != fromFirst.end()) {
      Pair p;
      p.line1 = LineUp(s, p1, m, &second, walk, &reached1);
      p.line2 = LineUp(s, p2, m, nullptr, walk, &reached2);
      if (reached1 && reached2) pairs.push_back(std::move(p));
    }
    if (pairs.empty()) continue;
    auto rank = [&](const Pair& p) {
      const int a = static_cast<int>(p.line1.size()), b = static_cast<int>(p.line2.size());
      const int lower = p1 <= p2 ? a : b;
      return std::make_tuple(a + b, std::abs(a - b), lower);
    };
    const Pair& best = *std::min_element(pairs.begin(), pairs.end(),
                                         [&](const Pair& x, const Pair& y) { return rank(x) < rank(y); });
    KinshipLink link;
    link.Person = m.Person;
    link.Husband = m.Husband;
    link.Wife = m.Wife;
    link.Line1 = best.line1;
    link.Line2 = best.line2;
    link.A = static_cast<int>(link.Line1.size());
    link.B = static_cast<int>(link.Line2.size());
    if (!link.IsPerson()) link.Rel = link.Line1.back();
    out.Links.push_back(std::move(link));
  }
  return out;
}

std::string RelationName(int a, int b, char sex, bool half, const KinshipWords& words) {
  if (a == 0 && b == 0) return "self";
  if (b == 0) return Generations(a - 2, a >= 2 ? " grand " : "", Word(sex, "son", "daughter", words.Child));
  if (a == 0) return Generations(b - 2, b >= 2 ? " grand " : "", Word(sex, "father", "mother", words.Parent));
  if (a == 1 && b == 1)
    return std::string(half ? "half " : "") + Word(sex, "brother", "sister", words.Sibling);
  if (b == 1)
    return Generations(a - 3, a >= 3 ? " grand " : "", Word(sex, "nephew", "niece", words.NieceOrNephew));
  if (a == 1)
    return Generations(b - 3, b >= 3 ? " great " : "", Word(sex, "uncle", "aunt", words.UncleOrAunt));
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
  // The heading in the column of the report's other lines, also after the first lineage
  // has left its generation label behind.
  SetGenLabel(ctx, " ");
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
  const std::string name =
      RelationName(link.A, link.B, sex1, link.IsPerson(), ctx.S().language.Kinship);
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
