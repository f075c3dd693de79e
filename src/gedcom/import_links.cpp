// The lines of a family, and the links made once every record is stored: each child in
// its parents' family, each partner in the family, the chains in the order of the file's
// CHIL and FAMS lines.

#include "gedcom/import_state.h"

#include <algorithm>
#include <map>

namespace norv::gedcom_import {

namespace {

// A pointer the links could not make (a child whose parents are another family, a partner
// of the other sex, a FAMC not followed): the record keeps it in its extras, unless it
// keeps that line already (with what was under it).
void KeepLink(ImportState& st, RecordExtras& x, const char* record, std::string_view tag,
              std::string_view xref) {
  for (const ExtraLine& l : x.Facts)
    if (l.Tag == tag && l.Pointer == ExtraPointer::Record && l.Key == xref) return;
  ExtraLine l;
  l.Tag.assign(tag);
  l.Pointer = ExtraPointer::Record;
  l.Key.assign(xref);
  x.Facts.push_back(std::move(l));
  ++st.kept[std::string(record) + std::string(tag)];
}

void KeepLinkLine(ImportState& st, RelNo family, std::string_view tag, std::string_view xref) {
  KeepLink(st, st.core.extras.EditRelationship(family), "FAM.", tag, xref);
}

void KeepPersonLink(ImportState& st, PersonNo person, std::string_view tag, std::string_view xref) {
  KeepLink(st, st.core.extras.EditPerson(person), "INDI.", tag, xref);
}

// Work areas of the links: marks by record number, a chain and its new order, the links
// to be made (a child in its family, a family in its partner's list).
struct LinkWork {
  struct PendingLink {
    std::uint16_t owner, member;
  };
  std::vector<std::uint8_t> placed;
  std::vector<std::uint16_t> chain, order;
  std::vector<std::uint32_t> memberEntry;
  // Each person's parents' family as it is being linked, by number: the family's sorted
  // entry plus one (0: none yet), and whether a FAMC line gave it.
  std::vector<std::uint32_t> parentEntry;
  std::vector<std::uint8_t> parentByFamc;
  // The family entry plus one that each person entry's FAMC line found (0: none).
  std::vector<std::uint32_t> famcEntry;
  std::vector<PendingLink> links;
};

bool SetSex(ImportState& st, PersonNo p, char sex) {
  PersonBuffer& b = st.core.person;
  LoadPerson(st.core.store, st.core.extras, b, p);
  b.SetField(pfSex, std::string_view(&sex, 1));
  StorePerson(st.core.store, st.core.extras, b, p);
  const bool stored = !st.core.store.OutOfMemoryFlag;
  st.core.store.OutOfMemoryFlag = false;
  ClearPerson(b);
  if (stored)
    st.sex[p] = sex;
  else
    LogAt(st, st.counts.LinesRead, "Out of Memory");
  return stored;
}

// chain: the members of an owner's chain as linked. Those that the owner's FAMS or CHIL
// lines name come first, in the order of those lines, then the others in the order they
// had.
void ListedFirst(LinkWork& w, const XrefTable& owners, std::size_t i, const XrefTable& members,
                           std::vector<std::uint16_t>& chain) {
  for (std::uint16_t n : chain) w.placed[n] = 1;
  w.order.clear();
  // In a short chain the named member is sought among the chain's own, else in the table.
  const bool shortChain = chain.size() <= 16;
  owners.ForEachListed(i, [&](std::string_view text, std::uint32_t) {
    std::uint16_t n = 0;
    if (shortChain) {
      for (std::uint16_t m : chain)
        if (w.placed[m] == 1 && members.Finds(w.memberEntry[m] - 1, text)) {
          n = m;
          break;
        }
    } else if (const long at = members.Find(text); at >= 0) {
      n = members.Number(static_cast<std::size_t>(at));
    }
    if (n == 0 || w.placed[n] != 1) return;  // not in this chain, or named twice
    w.placed[n] = 2;
    w.order.push_back(n);
  });
  for (std::uint16_t n : chain) {
    if (w.placed[n] == 1) w.order.push_back(n);
    w.placed[n] = 0;
  }
  chain.swap(w.order);
}

// Some programs write a family's children only as its CHIL lines. A child named so who
// has no parents' relationship from a FAMC line is linked to the first family (in sorted
// order) that names it; one that already has parents keeps them, as a person has one
// parents' relationship, and the disagreement is logged.
void LinkListedChildren(ImportState& st, LinkWork& w) {
  // The entries of the children that FAMC lines gave each family, by the family's entry:
  // most CHIL lines name one of those, which is then checked without a search.
  std::vector<std::uint32_t> start(st.familyXrefs.size() + 1, 0);
  for (std::uint32_t f : w.famcEntry)
    if (f != 0) ++start[f];
  for (std::size_t f = 0; f < st.familyXrefs.size(); ++f) start[f + 1] += start[f];
  std::vector<std::uint32_t> children(start.back());
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t j = 0; j < w.famcEntry.size(); ++j)
      if (w.famcEntry[j] != 0) children[next[w.famcEntry[j] - 1]++] = static_cast<std::uint32_t>(j);
  }
  for (std::size_t i = 0; i < st.familyXrefs.size(); ++i) {
    if (!st.familyXrefs.HasListed(i)) continue;
    const bool few = start[i + 1] - start[i] <= 16;
    st.familyXrefs.ForEachListed(i, [&](std::string_view chil, std::uint32_t line) {
      if (chil.empty()) return;
      if (few)
        for (std::uint32_t k = start[i]; k < start[i + 1]; ++k)
          if (st.personXrefs.Finds(children[k], chil)) return;  // its FAMC line agrees
      const long p = st.personXrefs.Find(chil);
      if (p < 0) {
        LogAt(st, line,
              "FAM " + std::string(st.familyXrefs.Text(i, 0)) + " CHIL " + std::string(chil) +
                  " not found",
              Look::Link);
        return;
      }
      const PersonNo child = st.personXrefs.Number(static_cast<std::size_t>(p));
      std::uint32_t& parents = w.parentEntry[child];
      if (parents == i + 1) return;
      if (parents == 0) {
        parents = static_cast<std::uint32_t>(i + 1);
        w.links.push_back({st.familyXrefs.Number(i), child});
        return;
      }
      const std::string kept(st.familyXrefs.Text(parents - 1, 0));
      if (kept == st.familyXrefs.Text(i, 0)) return;  // a second family of the same text
      LogAt(st, line,
            "INDI " + std::string(chil) + " CHIL of " + std::string(st.familyXrefs.Text(i, 0)) +
                " but " + (w.parentByFamc[child] ? "FAMC " : "CHIL of ") + kept + ", kept " + kept,
            Look::Link);
      KeepLinkLine(st, st.familyXrefs.Number(i), "CHIL", chil);
    });
  }
}

// FAMS lines that name a family no FAM record has (one program left out 124 of them): when
// two partners name it, the couple's relationship is made from their FAMS lines (a man and
// a woman, or partners of no sex); either way it is logged.
void MakeMissingFamilies(ImportState& st) {
  struct Partner {
    std::size_t entry;
    std::uint32_t line;
  };
  std::map<std::string, std::vector<Partner>> missing;
  for (std::size_t i = 0; i < st.personXrefs.size(); ++i) {
    if (!st.personXrefs.HasListed(i)) continue;
    st.personXrefs.ForEachListed(i, [&](std::string_view fams, std::uint32_t line) {
      if (!fams.empty() && st.familyXrefs.Find(fams) < 0) missing[std::string(fams)].push_back({i, line});
    });
  }
  if (missing.empty()) return;
  RecordStore& store = st.core.store;
  // A FAMS that makes no relationship stays with its person, for the export to write back.
  auto keepAll = [&](const std::string& xref, const std::vector<Partner>& partners) {
    for (const Partner& p : partners)
      KeepPersonLink(st, st.personXrefs.Number(p.entry), "FAMS", xref);
  };
  for (const auto& [xref, partners] : missing) {
    if (partners.size() < 2) {
      LogAt(st, partners.front().line,
            "INDI " + std::string(st.personXrefs.Text(partners.front().entry, 0)) + " FAMS " + xref +
                " not found",
            Look::Link);
      keepAll(xref, partners);
      continue;
    }
    std::string husb, wife, names;
    std::uint32_t husbLine = 0, wifeLine = 0;
    for (const Partner& p : partners) {
      const std::string own(st.personXrefs.Text(p.entry, 0));
      const char sex = st.sex[st.personXrefs.Number(p.entry)];
      const bool asWife = sex == 'F' || (sex != 'M' && !husb.empty());
      std::string& slot = asWife ? wife : husb;
      if (!slot.empty() || (sex == 'M' && asWife)) continue;  // the couple has its partners
      slot = own;
      (asWife ? wifeLine : husbLine) = p.line;
      names += (names.empty() ? "" : " and ") + own;
    }
    store.NewRelNo();
    if (store.LastRelNo > MaxRelNo) {
      if (st.counts.FamiliesOverLimit++ == 0) LogAt(st, partners.front().line, "Too many Families");
      keepAll(xref, partners);
      continue;
    }
    const auto number = static_cast<std::uint16_t>(store.LastRelNo);
    ClearRelationship(st.core.rel);
    st.core.rel.SetField(rfDivorced, " ");
    StoreRelationship(store, st.core.extras, st.core.rel, number, st.room);
    const bool kept = !store.OutOfMemoryFlag &&
                      st.familyXrefs.Add(number, xref, husb, husbLine, wife, wifeLine, std::string_view("", 0), 0);
    store.OutOfMemoryFlag = false;
    if (!kept) {
      LogAt(st, partners.front().line, "Out of Memory");
      keepAll(xref, partners);
      continue;
    }
    ++st.counts.Families;
    LogAt(st, partners.front().line,
          "FAMS " + xref + " names no FAM record: the relationship is made from the FAMS of " + names,
          Look::Link);
  }
  ClearRelationship(st.core.rel);
  st.familyXrefs.Sort();
}

// Whether the family of a sorted entry has a partner and lists the person as a child.
bool HasAsChild(const ImportState& st, long family, std::string_view person) {
  if (family < 0) return false;
  const auto f = static_cast<std::size_t>(family);
  if (st.familyXrefs.Text(f, 1).empty() && st.familyXrefs.Text(f, 2).empty()) return false;
  bool listed = false;
  st.familyXrefs.ForEachListed(f, [&](std::string_view chil, std::uint32_t) { listed |= chil == person; });
  return listed;
}

// A person with two FAMC lines: the family that lists the person as a child (and has
// parents) wins; the other is logged. By the person's sorted entry: the FAMC text chosen.
std::map<std::size_t, std::pair<std::string, std::uint32_t>> ChooseFamc(ImportState& st) {
  std::map<std::size_t, std::pair<std::string, std::uint32_t>> chosen;
  if (st.secondFamc.empty()) return chosen;
  std::vector<long> entryOf(st.personXrefs.MaxNumber() + std::size_t{1}, -1);
  for (std::size_t i = 0; i < st.personXrefs.size(); ++i) entryOf[st.personXrefs.Number(i)] = static_cast<long>(i);
  for (const ImportState::SecondFamc& second : st.secondFamc) {
    const long i = second.Person < entryOf.size() ? entryOf[second.Person] : -1;
    if (i < 0) continue;
    const auto e = static_cast<std::size_t>(i);
    const std::string own(st.personXrefs.Text(e, 0)), first(st.personXrefs.Text(e, 1));
    if (first == second.Xref) continue;
    const bool firstGood = HasAsChild(st, st.familyXrefs.Find(first), own);
    const bool secondGood = HasAsChild(st, st.familyXrefs.Find(second.Xref), own);
    if (!firstGood && secondGood) {
      chosen[e] = {second.Xref, second.Line};
      // The first FAMC is kept as it is, as the second one is.
      KeepPersonLink(st, second.Person, "FAMC", first);
      LogAt(st, second.Line,
            "INDI " + own + " FAMC " + second.Xref + " kept: it lists the person as a child, FAMC " +
                first + " does not",
            Look::Link);
    } else {
      LogAt(st, second.Line, "INDI " + own + " second FAMC " + second.Xref + " not used, FAMC " + first + " kept",
            Look::Link);
    }
  }
  st.secondFamc = {};
  return chosen;
}

template <class Write>
void WriteChains(LinkWork& w, const XrefTable& owners, const XrefTable& members, Write write) {
  const std::size_t numbers = std::max(owners.MaxNumber(), members.MaxNumber()) + std::size_t{1};
  // The links by owner (a counting sort), the latest first as it would head the chain.
  std::vector<std::uint32_t> start(numbers + 1, 0);
  for (const LinkWork::PendingLink& l : w.links) ++start[l.owner + 1u];
  for (std::size_t n = 0; n < numbers; ++n) start[n + 1] += start[n];
  std::vector<std::uint16_t> byOwner(w.links.size());
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (auto it = w.links.rbegin(); it != w.links.rend(); ++it)
      byOwner[next[it->owner]++] = it->member;
  }
  // The entry of each owner and of each member by number, plus one.
  std::vector<std::uint32_t> entry(numbers, 0);
  for (std::size_t i = 0; i < owners.size(); ++i)
    entry[owners.Number(i)] = static_cast<std::uint32_t>(i + 1);
  w.memberEntry.assign(numbers, 0);
  for (std::size_t i = 0; i < members.size(); ++i)
    w.memberEntry[members.Number(i)] = static_cast<std::uint32_t>(i + 1);
  for (std::size_t n = 1; n < numbers; ++n) {
    if (start[n] == start[n + 1]) continue;
    w.chain.assign(byOwner.begin() + start[n], byOwner.begin() + start[n + 1]);
    if (w.chain.size() >= 2 && entry[n] != 0 && owners.HasListed(entry[n] - 1))
      ListedFirst(w, owners, entry[n] - 1, members, w.chain);
    write(static_cast<std::uint16_t>(n), w.chain);
  }
}

}  // namespace

namespace {

// HUSB and WIFE name the partners; one with lines under it is kept as well, and written in
// place of the link's own line.
bool TakePartner(ImportState& st, std::size_t line) {
  const GedcomRecord& r = st.record;
  const bool husband = r.Word(line) == T("HUSB");
  std::string& to = husband ? st.husb : st.wife;
  std::string_view pointer;
  if (!to.empty() || !PointerText(st, r.LineNo(line), r.Rest(line), pointer)) return false;
  to.assign(pointer);
  (husband ? st.husbLine : st.wifeLine) = r.LineNo(line);
  if (r.HasSub(line)) KeepWhole(st, line);
  return true;
}

bool TakeChild(ImportState& st, std::size_t line) {
  if (!AddListed(st, line)) return false;
  if (st.record.HasSub(line)) KeepWhole(st, line);
  return true;
}

// A value of MARR goes into Married only when it is "N" (a couple not married); another
// ("Y", a text) stays with the event.
bool TakeMarriage(ImportState& st, std::size_t line) {
  if (Taken(st, Marriage.event)) return false;
  const std::string_view v = st.record.Value(line);
  if (v == "N" || v == "n") st.core.rel.SetField(rfMarried, "N");
  return TakeEvent(st, line, Marriage);
}

// The value of DIV (one character) goes into Divorced.
bool TakeDivorce(ImportState& st, std::size_t line) {
  if (Taken(st, Divorce.event)) return false;
  SetValue(st, RelBase + rfDivorced, st.record.Value(line));
  return TakeEvent(st, line, Divorce);
}

constexpr std::array<Handler, 11> FamilyHandlers = {{
    {T("SNOT"), TakeNote},
    {T("NO  "), TakeNo},
    {T("HUSB"), TakePartner},
    {T("WIFE"), TakePartner},
    {T("CHIL"), TakeChild},
    {T("MARR"), TakeMarriage},
    {T("DIV "), TakeDivorce},
    {T("NOTE"), TakeNote},
    {T("CONT"), TakeNotesText},
    {T("CONC"), TakeNotesText},
    {T("SLGS"), [](ImportState& st, std::size_t l) { return TakeEvent(st, l, SealToSpouse); }},
}};

}  // namespace

void ReadFamily(ImportState& st) {
  const GedcomRecord& r = st.record;
  for (std::size_t j = r.First(0); j < r.End(0); j = r.End(j)) {
    const Take take = HandlerFor(FamilyHandlers, r.Word(j));
    if (!take || !take(st, j)) KeepWhole(st, j);
  }
}

bool AddListed(ImportState& st, std::size_t line) {
  std::string_view v;
  const std::uint32_t lineNo = st.record.LineNo(line);
  if (!PointerText(st, lineNo, st.record.Rest(line), v)) return false;
  // The count is one byte; pointers past it keep the order the links give them.
  if (st.listedCount == MaxListed) return true;
  st.listed += static_cast<char>(v.size());
  st.listed.append(v);
  st.listed.append(reinterpret_cast<const char*>(&lineNo), 4);
  ++st.listedCount;
  return true;
}

void LinkRecords(ImportState& st) {
  st.personXrefs.Sort();
  Timing(st, "end sort - Pers XREF");
  st.familyXrefs.Sort();
  Timing(st, "end sort - Rel XREF");
  MakeMissingFamilies(st);
  const auto chosenFamc = ChooseFamc(st);
  RecordStore& store = st.core.store;
  LinkWork w;
  // The work areas go by record number, as far as this import's numbers go: a small file
  // merged into an empty store needs little.
  w.placed.assign(std::max(st.personXrefs.MaxNumber(), st.familyXrefs.MaxNumber()) + std::size_t{1},
                  0);
  // Each link is made as if in front of those before it, as LinkChild and LinkSpouse
  // would; the chains are then written once, in the order of the CHIL and FAMS lines.
  w.links.clear();
  w.parentEntry.assign(st.personXrefs.MaxNumber() + std::size_t{1}, 0);
  w.parentByFamc.assign(w.parentEntry.size(), 0);
  w.famcEntry.assign(st.personXrefs.size(), 0);
  for (std::size_t i = 0; i < st.personXrefs.size(); ++i) {
    std::string_view famc = st.personXrefs.Text(i, 1);
    std::uint32_t famcLine = famc.empty() ? 0 : st.personXrefs.LineOf(i, 1);
    if (!chosenFamc.empty())
      if (auto it = chosenFamc.find(i); it != chosenFamc.end()) {
        famc = it->second.first;
        famcLine = it->second.second;
      }
    if (famc.empty()) continue;
    long f = st.familyXrefs.Find(famc);
    if (f < 0) {
      LogAt(st, famcLine,
            "INDI " + std::string(st.personXrefs.Text(i, 0)) + " FAMC " + std::string(famc) +
                " not found",
            Look::Link);
      continue;
    }
    w.links.push_back(
        {st.familyXrefs.Number(static_cast<std::size_t>(f)), st.personXrefs.Number(i)});
    w.parentEntry[st.personXrefs.Number(i)] = static_cast<std::uint32_t>(f) + 1;
    w.parentByFamc[st.personXrefs.Number(i)] = 1;
    w.famcEntry[i] = static_cast<std::uint32_t>(f) + 1;
  }
  LinkListedChildren(st, w);
  WriteChains(w, st.familyXrefs, st.personXrefs,
              [&](RelNo r, const std::vector<std::uint16_t>& children) {
                SetFirstChild(store, r, children.front());
                for (std::size_t k = 0; k < children.size(); ++k) {
                  SetParentsRel(store, children[k], r);
                  SetNextSibling(store, children[k],
                                 k + 1 < children.size() ? children[k + 1] : PersonNo{0});
                }
              });
  Timing(st, "end connect rel");
  w.links.clear();
  for (std::size_t i = 0; i < st.familyXrefs.size(); ++i) {
    const RelNo r = st.familyXrefs.Number(i);
    for (int k = 1; k <= 2; ++k) {
      std::string_view ptr = st.familyXrefs.Text(i, k);
      if (ptr.empty()) continue;
      const char* role = k == 1 ? " HUSB " : " WIFE ";
      long p = st.personXrefs.Find(ptr);
      if (p < 0) {
        LogAt(st, st.familyXrefs.LineOf(i, k),
              "FAM " + std::string(st.familyXrefs.Text(i, 0)) + role + std::string(ptr) +
                  " not found",
              Look::Link);
        continue;
      }
      PersonNo person = st.personXrefs.Number(static_cast<std::size_t>(p));
      const char sex = st.sex[person];
      const char roleSex = k == 1 ? 'M' : 'F';
      if (sex != roleSex && (sex == 'M' || sex == 'F')) {
        LogAt(st, st.familyXrefs.LineOf(i, k),
              (k == 1 ? "Family " : "FAM ") + std::string(st.familyXrefs.Text(i, 0)) + role +
                  std::string(ptr) + (k == 1 ? " is not Male" : " is not Female"),
              Look::Link);
        KeepLinkLine(st, r, k == 1 ? "HUSB" : "WIFE", ptr);
        // The partner's own FAMS for the family goes with it.
        const std::string_view family = st.familyXrefs.Text(i, 0);
        bool listed = false;
        st.personXrefs.ForEachListed(static_cast<std::size_t>(p),
                                     [&](std::string_view fams, std::uint32_t) {
                                       listed = listed || fams == family;
                                     });
        if (listed) KeepPersonLink(st, person, "FAMS", family);
        continue;
      }
      // A partner of unknown sex takes the sex of the role, and the log says so.
      if (sex != roleSex) {
        if (!SetSex(st, person, roleSex)) continue;
        LogAt(st, st.familyXrefs.LineOf(i, k),
              "INDI " + std::string(ptr) + " has no sex: " + (k == 1 ? "M" : "F") + " from FAM " +
                  std::string(st.familyXrefs.Text(i, 0)) +
                  std::string(std::string_view(role).substr(0, 5)),
              Look::Sex);
      }
      w.links.push_back({person, r});
    }
  }
  WriteChains(w, st.personXrefs, st.familyXrefs,
              [&](PersonNo p, const std::vector<std::uint16_t>& rels) {
                const bool male = st.sex[p] == 'M';
                SetFirstSpouseRel(store, p, rels.front());
                for (std::size_t k = 0; k < rels.size(); ++k) {
                  const RelNo next = k + 1 < rels.size() ? rels[k + 1] : RelNo{0};
                  if (male) {
                    SetHusband(store, rels[k], p);
                    SetHusbandNextRel(store, rels[k], next);
                  } else {
                    SetWife(store, rels[k], p);
                    SetWifeNextRel(store, rels[k], next);
                  }
                }
              });
  Timing(st, "end connect spouse");
}

}  // namespace norv::gedcom_import
