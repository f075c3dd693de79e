#pragma once
// The Kinship report: how two people are related by blood. The finding is separate from
// the printing, so that it can be checked on its own and shared by every target.
#include <string>
#include <vector>

#include "core/options.h"
#include "core/store.h"
#include "core/types.h"
#include "reports/context.h"

namespace norv::reports {

// The tables of the report hold this many links and generations; more links are refused
// and no walk goes further up than this many generations.
inline constexpr int MaxKinshipLinks = 100;
inline constexpr int MaxKinshipGenerations = 100;

// One place where the two ancestries meet: a common ancestor alone (the two descend
// through different partners of that person) or a couple who are both common ancestors.
struct KinshipLink {
  PersonNo Person = 0;  // set for a person link
  // A couple link: the couple, and the record of their relationship on each line (a
  // couple may have two relationship records; their children are still full siblings).
  PersonNo Husband = 0;
  PersonNo Wife = 0;
  RelNo Rel = 0;  // the record on the first person's line

  // Generations from the link down to the first and to the second person.
  int A = 0;
  int B = 0;
  // Each line from the first (second) person upwards: Line1[g] is the parents'
  // relationship of the person g generations above the first person on the line, for g
  // from 0 to A - 1 (B - 1). The last entry of a couple link's line is the couple.
  std::vector<RelNo> Line1;
  std::vector<RelNo> Line2;

  bool IsPerson() const { return Person != 0; }
};

struct KinshipFinding {
  std::vector<KinshipLink> Links;  // as the walk from the second person, then the first, met them
  bool TooManyLinks = false;       // more than MaxKinshipLinks were met and refused
};

// Finds every link between the ancestries of p1 and p2 (each a person of the store): the
// walk up from p2 stops at the first common ancestors it meets, fathers before mothers,
// and the walk up from p1 adds those it meets besides, so that both orders name the same
// links. Each link has a pair of separate lines (no person shared but the link): the line
// of the person whose walk met it passes no other common ancestor, the other person's is
// the shortest; of two such pairs the shorter in all is kept. No record mark is read or
// changed; every walk ends on files whose links loop.
KinshipFinding FindKinship(const RecordStore& s, PersonNo p1, PersonNo p2);

// What the first person is to the second, a generations below the link and the second b
// generations below it: "self", "son", "grand daughter", "half brother", "gg great
// uncle", "2nd cousin 1 times removed" ... The masculine word when sex is "M", the
// feminine when "F", the neutral word of the language file otherwise ("child").
std::string RelationName(int a, int b, char sex, bool half, const KinshipWords& words = {});

// The report routine: the two kinship persons of the run, each link named, with the
// common ancestors and both lines of descent on request.
void KinshipReport(ReportContext& ctx);

}  // namespace norv::reports
