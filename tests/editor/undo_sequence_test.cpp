// Random sequences of the family commands, undone to the start and redone to the end, on
// the sample family and on a generated one with extras: nothing a command changes may
// escape the history.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "editor/person_editor.h"
#include "mainwindow/bookmarks.h"
#include "mainwindow/editing.h"
#include "mainwindow/family_fixture.h"
#include "mainwindow/navigation.h"
#include "storage/genfile.h"
#include "storage/undo.h"
#include "support/editing_fixture.h"
#include "support/extras_fixture.h"
#include "support/family_image.h"
#include "tools/mass_change.h"

namespace norv {
namespace {

using F = EditorField;
using platform::Answer;

// Drives the editing commands with a seeded random generator and checks the undo history against
// images of the whole family. RunSequence clears the history, lets RandomCommand show a person and
// run one command on the session, and stores an image after each command that added a step. It
// then walks the images backwards with undo and forwards with redo. Both tests share the generator
// and the session, so each seed starts from the family the run before it left, redone to its end.
class UndoSequence : public test::FamilyFixture {
 protected:
  PersonNo AnyPerson() {
    for (int tries = 0; tries < 200; ++tries) {
      // Drawing a little past the last number lets gaps and unused numbers come up, which are
      // simply drawn again: with a last number of 10 the range is 1 to 15.
      const auto p = static_cast<PersonNo>(1 + rng() % std::max<unsigned>(1, s.store.LastPersonNo + 5u));
      if (s.store.PersonAt(p)) return p;
    }
    // After 200 misses a scan in order still finds somebody in a sparse family, so 0 means that
    // there is nobody at all.
    for (unsigned p = 1; p <= MaxPersonNo; ++p)
      if (s.store.PersonAt(p)) return static_cast<PersonNo>(p);
    return 0;
  }

  // Shows a person with one of its relationships, as a click does.
  bool ShowSomeone() {
    const PersonNo p = AnyPerson();
    if (p == 0) return false;
    const std::vector<RelNo> rels = RelationshipsOf(s.store, p);
    // The test for an empty list comes first and guards the remainder by its size. One time in
    // four a person is shown with relationship 0 although there are some.
    const RelNo r = rels.empty() || rng() % 4 == 0 ? 0 : rels[rng() % rels.size()];
    return DisplayFirstPosition(s, v, p, r);
  }

  void RunEditor(int code) {
    if (!PrepareEditor(s, v, code)) return;
    PersonEditor ed(s, prompts);
    ed.BeginShowing();
    ed.FormShow();
    ed.SetText(F::FirstName, "NAME" + std::to_string(rng() % 1000));
    // A sex that is already M or F when the form opens is kept; only another value is replaced.
    if (ed.Text(F::Sex) != "M" && ed.Text(F::Sex) != "F") ed.SetText(F::Sex, rng() % 2 ? "M" : "F");
    if (rng() % 2) ed.SetText(F::DOB, std::to_string(1800 + rng() % 200));
    ed.OKBtnClick();
    FinishEditor(s, v);
  }

  // One command of a random kind; false when it did not apply.
  void RandomCommand() {
    const bool shown = s.store.PersonCount != 0 && ShowSomeone();
    // Taken after ShowSomeone has moved the view and before the command moves it again, since undo
    // is expected to bring back this very person.
    shownAtCommand = s.CurrentPerson;
    // With nobody to show, adding an unrelated person is the only choice, so a family deleted to
    // nothing grows again.
    if (!shown) {
      RunEditor(eaAddUnrelated);
      return;
    }
    switch (rng() % 8) {
      case 0:
      case 1: RunEditor(static_cast<int>(eaAddFather + rng() % (eaAddUnrelated - eaAddFather + 1))); break;
      case 2: RunEditor(eaEditPerson); break;
      case 3: {
        const int code = static_cast<int>(eaConnectFather + rng() % (eaConnectChild - eaConnectFather + 1));
        // The origin is taken before ViewPerson moves on to the person to connect, who may by
        // chance be the same one.
        ConnectOrigin origin = BeginConnect(s);
        s.ViewPerson = AnyPerson();
        ConnectPerson(s, v, prompts, origin, code);
        break;
      }
      case 4:
      case 5: {
        const int code =
            static_cast<int>(eaDisconnectFromParents + rng() % (eaDeletePersonAndRelationships - eaDisconnectFromParents + 1));
        prompts.answers = {Answer::Yes};
        DisconnectOrDelete(s, v, prompts, code);
        // An answer the command did not use must not be left for a later one.
        prompts.answers.clear();
        break;
      }
      case 6: {
        if (rng() % 2) {
          MarkBtnClick(s);
        } else {
          BookmarkList list(s);
          list.FormPaint();
          // An empty list gives index 0 here instead of a remainder by zero.
          list.Delete1Click(static_cast<int>(rng() % std::max<std::size_t>(1, list.Lines().size())));
        }
        break;
      }
      default: {
        LoadPerson(s.store, s.extras, s.person, s.CurrentPerson);
        const std::string name = s.person.Field(pfLastName);
        ApplyMassChange(s, PlanMassChange(s, MassChangeMode::FamilyName, name, name + "X"));
        break;
      }
    }
  }

  // Runs commands, then undoes all of them and redoes all, comparing every state.
  void RunSequence(int commands) {
    const std::size_t escaped = s.history.Escaped();
    s.history.Clear();
    // images[0] is the state before any command and images[k] the state after step k, so
    // shownBefore[k - 1] belongs to step k.
    std::vector<std::string> images{test::FamilyImage(s)};
    std::vector<PersonNo> shownBefore;
    for (int i = 0; i < commands; ++i) {
      const std::size_t steps = s.history.Steps();
      try {
        RandomCommand();
      } catch (const std::logic_error&) {
        // A question this test does not answer: the command stopped there.
      }
      ASSERT_EQ(s.history.Escaped(), escaped) << "a change outside a step, command " << i;
      ASSERT_LE(s.history.Steps(), steps + 1);
      if (s.history.Steps() == steps + 1) {
        images.push_back(test::FamilyImage(s));
        shownBefore.push_back(shownAtCommand);
      } else {
        // A command that was refused or stopped by the exception must leave the family exactly as
        // the last step did.
        ASSERT_EQ(test::FamilyImage(s), images.back()) << "a change that is no step, command " << i;
      }
    }
    // For 80 commands the limit is 26, so at least 27 images, which is 26 steps, are needed.
    ASSERT_GT(images.size(), static_cast<std::size_t>(commands) / 3) << "too few commands applied";
    for (std::size_t k = images.size() - 1; k > 0; --k) {
      ASSERT_TRUE(UndoLast(s));
      ASSERT_EQ(test::FamilyImage(s), images[k - 1]) << "undo of step " << k;
      EXPECT_EQ(s.CurrentPerson, shownBefore[k - 1]) << "view after undo of step " << k;
    }
    // The history was cleared at the start, so once images[0] is reached no step may be left.
    EXPECT_FALSE(UndoLast(s));
    for (std::size_t k = 1; k < images.size(); ++k) {
      ASSERT_TRUE(RedoLast(s));
      ASSERT_EQ(test::FamilyImage(s), images[k]) << "redo of step " << k;
    }
    EXPECT_FALSE(RedoLast(s));
  }

  std::mt19937 rng{12345};
  PersonNo shownAtCommand = 0;  // the view when the last command began
};

TEST_F(UndoSequence, TheSampleFamily) {
  std::ifstream in(test::ShareDir() / "samples" / "SAMPLE.GEN", std::ios::binary);
  ASSERT_TRUE(in);
  ResetStore(s);
  GenLoadReport report;
  ASSERT_EQ(ReadGen(in, s, report), GenReadResult::Loaded);
  ASSERT_TRUE(DisplayFirstPosition(s, v, 1, 0));
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    rng.seed(seed);
    RunSequence(80);
  }
}

// Couples with children in random shapes, a share of them with extras that point at
// each other and a file record pointing at persons, as an import leaves them.
TEST_F(UndoSequence, AGeneratedFamilyWithExtras) {
  ResetStore(s);
  test::FamilyBuilder build(s);
  std::vector<PersonNo> persons;
  for (int i = 0; i < 300; ++i)
    persons.push_back(build.Person(i % 2 ? 'F' : 'M', "FAM" + std::to_string(i % 17), "P" + std::to_string(i),
                                   std::to_string(1700 + (i * 7) % 300)));
  for (int i = 0; i + 1 < 200; i += 2) {
    std::vector<PersonNo> children;
    // The limit is drawn anew on every pass and is at most 3, so a couple gets no more than three
    // children. They come from the last hundred persons and parents from the first two hundred, so
    // nobody becomes their own ancestor.
    for (int c = 0; c < static_cast<int>(rng() % 4); ++c) {
      const PersonNo child = persons[200 + rng() % 100];
      // Children of earlier couples already have parents; the search catches one drawn twice for
      // this couple, which is not linked until Couple runs.
      if (ParentsRelOf(s.store, child) == 0 &&
          std::find(children.begin(), children.end(), child) == children.end())
        children.push_back(child);
    }
    build.Couple(persons[i], persons[i + 1], children);
  }
  for (int i = 0; i < 60; ++i) {
    const PersonNo p = persons[rng() % persons.size()];
    s.extras.EditPerson(p).Facts.push_back(
        test::PointerTo("ASSO", ExtraPointer::Person, persons[rng() % persons.size()], {test::Line("RELA", "Witness")}));
    s.extras.EditPerson(p).Texts.push_back(TrueText{pfFirstName, "P", "Þ"});
  }
  s.extras.EditFileRecords().push_back(test::FileRecord(
      "N1", "NOTE", "shared", {test::PointerTo("_P", ExtraPointer::Person, persons[3]),
                               test::PointerTo("_F", ExtraPointer::Relationship, 1)}));
  ASSERT_TRUE(DisplayFirstPosition(s, v, 1, 0));
  for (unsigned seed : {7u, 8u}) {
    SCOPED_TRACE(seed);
    // Seeding again after the family is built makes the commands independent of how many numbers
    // the building used.
    rng.seed(seed);
    RunSequence(120);
  }
}

}  // namespace
}  // namespace norv
