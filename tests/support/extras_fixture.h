#pragma once
// Extras as an import of another program's GEDCOM file leaves them, for tests of the GEN
// file, the edits, the editor, the reports and norv-cli.
#include <string>
#include <utility>

#include "core/extras.h"
#include "core/records.h"

namespace norv::test {

inline ExtraLine Line(std::string tag, std::string value = {}, std::vector<ExtraLine> sub = {}) {
  ExtraLine l;
  l.Tag = std::move(tag);
  l.Value = std::move(value);
  l.Sub = std::move(sub);
  return l;
}

inline ExtraLine PointerTo(std::string tag, ExtraPointer kind, std::uint16_t number,
                           std::vector<ExtraLine> sub = {}) {
  ExtraLine l = Line(std::move(tag), {}, std::move(sub));
  l.Pointer = kind;
  l.Number = number;
  return l;
}

inline ExtraLine RecordPointer(std::string tag, std::string key, std::vector<ExtraLine> sub = {}) {
  ExtraLine l = Line(std::move(tag), {}, std::move(sub));
  l.Pointer = ExtraPointer::Record;
  l.Key = std::move(key);
  return l;
}

// The file record key with its tag and sub-lines.
inline ExtraLine FileRecord(std::string key, std::string tag, std::string value,
                            std::vector<ExtraLine> sub = {}) {
  ExtraLine l = Line(std::move(tag), std::move(value), std::move(sub));
  l.Key = std::move(key);
  return l;
}

// Person 1: a residence with date, place (Unicode), a note and a citation of source S1; a
// census event; an association with person 2; a birth date kept as it was written; the
// true text of the last name. Person 2: a custom fact. Relationship 1: a witness (person
// 2) and an engagement. File records: source S1 (pointing to repository R1), repository
// R1, a note naming relationship 1.
inline void FillExtras(ExtrasStore& x) {
  RecordExtras& p1 = x.EditPerson(1);
  p1.Facts.push_back(Line("RESI", {},
                          {Line("DATE", "ABT 1851"), Line("PLAC", "Kraków, Polska"),
                           Line("NOTE", "With his uncle's family"),
                           RecordPointer("SOUR", "S1", {Line("PAGE", "folio 12")})}));
  p1.Facts.push_back(Line("CENS", {}, {Line("DATE", "1861"), Line("PLAC", "Leeds")}));
  p1.Facts.push_back(PointerTo("ASSO", ExtraPointer::Person, 2, {Line("RELA", "Godfather")}));
  p1.Originals.push_back(
      FieldOriginal{{FieldValue{pfDateOfBirth, "1850 0 0"}}, Line("DATE", "BET 1850 AND 1851")});
  p1.Texts.push_back(TrueText{pfLastName, "LUKASZ", "ŁUKASZ"});
  x.EditPerson(2).Facts.push_back(Line("_MILT", "Royal Navy"));
  RecordExtras& r1 = x.EditRelationship(1);
  r1.Facts.push_back(PointerTo("_WITN", ExtraPointer::Person, 2));
  r1.Facts.push_back(Line("ENGA", {}, {Line("DATE", "1874")}));
  x.EditFileRecords().push_back(FileRecord("S1", "SOUR", {},
                                     {Line("TITL", "Parish registers"), Line("AUTH", "Church"),
                                      RecordPointer("REPO", "R1")}));
  x.EditFileRecords().push_back(FileRecord("R1", "REPO", {}, {Line("NAME", "County archive")}));
  x.EditFileRecords().push_back(
      FileRecord("N1", "NOTE", "Shared note", {PointerTo("_FAM", ExtraPointer::Relationship, 1)}));
}

}  // namespace norv::test
