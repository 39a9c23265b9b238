// Changes not saved: the title's "*", and the question "Änderungen speichern?" before new, open and
// closing the window, answered in the real message box through the window's own commands.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uMain.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "instruments/uPXNumericDisp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

/// Answers every "Änderungen speichern?" box that opens while it lives by clicking the button
/// with the caption answer, as a user would; counts the questions. Polls every 10 ms; the timer
/// stops with the answerer.
class TSaveQuestion {
public:
  explicit TSaveQuestion(const QString& answer) {
    QObject::connect(&Timer, &QTimer::timeout, [this, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != QLatin1String("SaveChangesBox") ||
          box->property("answered").toBool())
        return;
      box->setProperty("answered", true);
      ++Asked;
      Text = box->text();
      // The captions as read: the style may add a key mark ("&Ja").
      auto caption = [](QAbstractButton* b) { return b->text().remove(QLatin1Char('&')); };
      for (QAbstractButton* b : box->buttons())
        Captions << caption(b);
      for (QAbstractButton* b : box->buttons())
        if (caption(b) == answer) {
          b->click();
          return;
        }
      ADD_FAILURE() << "no button " << answer.toStdString() << " in "
                    << Captions.join(QLatin1Char('|')).toStdString();
      box->reject();
    });
    Timer.start(10);
  }
  QTimer Timer;
  int Asked = 0;
  QString Text;
  QStringList Captions;
};

const std::string NumericTag = TPXNumericDisp::Tag;

void AddNumericDisplay() {
  MainForm->Popup_AnalogDigital->actions().at(0)->trigger(); // "Numerische Anzeige"
}

int InstrumentCount() {
  int n = 0;
  for (TSheet* sheet : SheetList)
    for (TPXElement* e : sheet->Elements)
      n += e->IsSubElement ? 0 : 1;
  return n;
}

} // namespace

TEST_F(AppTest, UnchangedProjectsAreDiscardedWithoutAQuestion) {
  TSaveQuestion question(QStringLiteral("Abbrechen"));
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Pexaro"));
  MainForm->NewClick();
  // An instrument added and removed again leaves the project as it was.
  AddNumericDisplay();
  DestroyElement(CurrentSheet->Elements[0]);
  MainForm->NewClick();
  EXPECT_EQ(question.Asked, 0);
}

struct TDiscardCase {
  const char* Name;
  /// The command that would discard the project.
  std::function<void()> Command;
  const char* Answer;
  /// The project had a file before the change (else it is untitled).
  bool Titled;
  /// The project with the change is still there afterwards.
  bool Kept;
  /// The file holds the change afterwards.
  bool Saved;
  /// The window closed.
  bool Closed;
};

void PrintTo(const TDiscardCase& c, std::ostream* os) {
  *os << c.Name;
}

class DiscardTest : public AppTest, public ::testing::WithParamInterface<TDiscardCase> {};

TEST_P(DiscardTest, AsksBeforeDiscardingAndDoesWhatTheAnswerSays) {
  const TDiscardCase& c = GetParam();
  TTempDir dir;
  const std::string file = dir.File("anlage.pexa");
  const std::string other = dir.File("andere.pexa");
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(other)); // an empty project to open
  FileHandling->NewProject();
  if (c.Titled) {
    ASSERT_TRUE(FileHandling->SaveProjectAsFile(file));
  }
  const QString name = c.Titled ? QStringLiteral("anlage") : QStringLiteral("Pexaro");
  EXPECT_FALSE(MainForm->windowTitle().startsWith(name + QStringLiteral("*")));

  AddNumericDisplay();
  int askedName = 0, askedOpen = 0;
  // An untitled project asks for a name to save under; here the user cancels that dialog.
  const TSwapGuard askSave(FileHandling->AskSaveFile, [&] {
    ++askedName;
    return std::string();
  });
  const TSwapGuard askOpen(FileHandling->AskOpenFile, [&] {
    ++askedOpen;
    return other;
  });
  {
    TSaveQuestion question(QString::fromUtf8(c.Answer));
    c.Command();
    EXPECT_EQ(question.Asked, 1);
    EXPECT_EQ(question.Text, QStringLiteral("Änderungen speichern?"));
    EXPECT_EQ(question.Captions.size(), 3);
    for (const char* caption : {"Ja", "Nein", "Abbrechen"})
      EXPECT_TRUE(question.Captions.contains(QString::fromUtf8(caption))) << caption;
  }
  EXPECT_EQ(InstrumentCount(), c.Kept ? 1 : 0);
  if (c.Kept) {
    EXPECT_EQ(askedOpen, 0) << "the open dialog only follows a discard";
  }
  if (c.Kept && !c.Saved) {
    EXPECT_TRUE(MainForm->windowTitle().startsWith(name + QStringLiteral("*")))
        << MainForm->windowTitle().toStdString();
  }
  EXPECT_EQ(MainForm->isVisible(), !c.Closed);
  if (c.Titled) {
    EXPECT_EQ(FileText(file).find(NumericTag) != std::string::npos, c.Saved) << FileText(file);
  }
  EXPECT_EQ(askedName, !c.Titled && std::string(c.Answer) == "Ja" ? 1 : 0);
  if (!MainForm->isVisible()) MainForm->show();
}

const auto NewCommand = [] { MainForm->NewClick(); };
const auto OpenCommand = [] { MainForm->OpenClick(); };
const auto CloseCommand = [] { MainForm->close(); };

INSTANTIATE_TEST_SUITE_P(
    Commands, DiscardTest,
    ::testing::Values(
        TDiscardCase{"NewCancel", NewCommand, "Abbrechen", true, true, false, false},
        TDiscardCase{"NewNo", NewCommand, "Nein", true, false, false, false},
        TDiscardCase{"NewYes", NewCommand, "Ja", true, false, true, false},
        TDiscardCase{"NewYesUntitledNameCancelled", NewCommand, "Ja", false, true, false, false},
        TDiscardCase{"OpenCancel", OpenCommand, "Abbrechen", true, true, false, false},
        TDiscardCase{"OpenNo", OpenCommand, "Nein", true, false, false, false},
        TDiscardCase{"OpenYes", OpenCommand, "Ja", true, false, true, false},
        TDiscardCase{"CloseCancel", CloseCommand, "Abbrechen", true, true, false, false},
        TDiscardCase{"CloseNo", CloseCommand, "Nein", true, true, false, true},
        TDiscardCase{"CloseYes", CloseCommand, "Ja", true, true, true, true}),
    [](const ::testing::TestParamInfo<TDiscardCase>& discard) {
      return std::string(discard.param.Name);
    });

TEST_F(AppTest, TitleShowsTheStarUntilTheProjectIsSaved) {
  TTempDir dir;
  const std::string file = dir.File("halle.pexa");
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(file));
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("halle - Pexaro"));
  AddNumericDisplay();
  EXPECT_TRUE(FileHandling->ProjectModified());
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("halle* - Pexaro"));
  MainForm->SaveClick();
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("halle - Pexaro"));
  EXPECT_FALSE(FileHandling->ProjectModified());

  // A setting of the run page is part of the project too.
  MainForm->CheckBoxCompileState->click();
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("halle* - Pexaro"));
  MainForm->CheckBoxCompileState->click();
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("halle - Pexaro"));

  // Opened again: nothing to save.
  AddNumericDisplay();
  {
    TSaveQuestion question(QStringLiteral("Nein"));
    const TSwapGuard askOpen(FileHandling->AskOpenFile, [&] { return file; });
    MainForm->OpenClick();
    EXPECT_EQ(question.Asked, 1);
  }
  EXPECT_EQ(InstrumentCount(), 1);
  EXPECT_FALSE(FileHandling->ProjectModified());
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("halle - Pexaro"));
}
