// A rule says at once whether it compiles: the panel's rule field shows the compiler's message
// beneath it as it is typed, and outside edit mode the tool tip of an instrument whose rule
// fails shows the same message.
#include "AppFixture.h"

#include "app/uMain.h"
#include "app/uSheetSelect.h"
#include "document/uSheet.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXRemoteLabel.h"
#include "propertypanel/uPropertyEditor.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

/// A new instrument of class T, selected with a click on its overlay: its page is shown.
template <class T> T* AddSelected() {
  T* e = As<T>(T::FileSet->Factory());
  QWidget* overlay = e->EditComp.data();
  QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, overlay->rect().center());
  EXPECT_EQ(TPropertyEditor::TargetObject, e->AsObject());
  return e;
}

/// The row of the shown page with that caption.
TEEEintrag* Row(const char* caption) {
  for (TEEEintrag* e : TPropertyEditor::CurrentListing->Entries)
    if (e->Caption == QString::fromUtf8(caption)) return e;
  ADD_FAILURE() << "no row " << caption;
  return nullptr;
}

/// The edit field of a row (its first).
QLineEdit* Field(TEEEintrag* row) {
  return row->findChild<QLineEdit*>();
}

/// The row that follows row on the page.
TEEEintrag* Below(TEEEintrag* row) {
  auto& entries = TPropertyEditor::CurrentListing->Entries;
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i] == row) return entries[i + 1];
  return nullptr;
}

/// Types text into the field as a user does (the field emptied first with the keys).
void TypeRule(QLineEdit* field, const char* text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, QString::fromUtf8(text));
}

constexpr const char* SingleChannel = "Hier ist nur ein einzelner Kanal erlaubt, z. B. #5";

} // namespace

TEST_F(AppTest, RuleFieldShowsTheCompilerMessageAsItIsTyped) {
  struct TCase {
    const char* Typed;
    const char* Message;
  };
  struct TInstrument {
    const char* What;
    std::function<TPXElement*()> Add;
    const char* Caption; // of the rule row
    std::vector<TCase> Cases;
  };
  const TInstrument instruments[] = {
      {"numeric display (number rule)",
       [] { return AddSelected<TPXNumericDisp>(); },
       "Eingang",
       {{"max(#1;#2", "Parser: Statement incomplete"},
        {"(#1+#2", "Closing bracket expected"},
        {"#1+", "Parser: Statement incomplete"},
        {"#1000", "Lexer: Highest allowed Channel number #999"},
        {"#5 #6", "Unclassifiable statement, expected operator"},
        {"max(#1;#2)*2", ""},
        {"", ""}}},
      {"numeric output (output rule)",
       [] { return AddSelected<TPXNumericOut>(); },
       "Signalausgang",
       {{"#5+1", SingleChannel},
        {"#", "Lexer: Unclassifiable statement, Incomplete Source identifier, "},
        {"#5", ""}}},
      {"remote label (text rule)",
       [] { return AddSelected<TPXRemoteLabel>(); },
       "Signaleingang",
       {{"#5*2", SingleChannel}, {"#12", ""}}},
  };
  for (const TInstrument& in : instruments) {
    TPXElement* e = in.Add();
    TEEEintrag* row = Row(in.Caption);
    ASSERT_NE(row, nullptr) << in.What;
    QLineEdit* field = Field(row);
    TEEEintrag* next = Below(row);
    ASSERT_TRUE(field && next) << in.What;
    const int height = row->height();
    const std::string stored = e->RuleText;
    for (const TCase& c : in.Cases) {
      TypeRule(field, c.Typed);
      EXPECT_EQ(row->Note(), QString::fromUtf8(c.Message)) << in.What << ": " << c.Typed;
      EXPECT_EQ(e->RuleText, stored) << "nothing is written while typing: " << c.Typed;
      if (*c.Message) {
        EXPECT_GT(row->height(), height) << "the message stands beneath the field: " << c.Typed;
        EXPECT_TRUE(row->NoteLabel->isVisible());
        EXPECT_GE(row->NoteLabel->y(), field->geometry().bottom()) << c.Typed;
      } else {
        EXPECT_EQ(row->height(), height) << c.Typed;
      }
      EXPECT_EQ(next->y(), row->y() + row->height()) << "the rows below make room: " << c.Typed;
    }
  }
}

TEST_F(AppTest, RuleMessageFollowsTheShownInstrumentAndTheCommittedRule) {
  TPXNumericDisp* bad = AddSelected<TPXNumericDisp>();
  TEEEintrag* row = Row("Eingang");
  ASSERT_NE(row, nullptr);
  TypeRule(Field(row), "max(#1;#2");
  QTest::keyClick(Field(row), Qt::Key_Return); // the faulty rule is taken as it stands
  EXPECT_EQ(bad->RuleText, "max(#1;#2");
  EXPECT_EQ(row->Note(), "Parser: Statement incomplete");

  TPXNumericDisp* good = AddSelected<TPXNumericDisp>();
  good->SetLeft(300);
  EXPECT_EQ(row->Note(), "") << "the page shows the other display's valid (empty) rule";
  QWidget* overlay = bad->EditComp.data();
  QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, overlay->rect().center());
  EXPECT_EQ(row->Note(), "Parser: Statement incomplete") << "and the stored fault when it comes back";

  // The page with its message, to look at.
  if (const char* dir = std::getenv("PEXARO_SCREENSHOT_DIR"))
    MainForm->grab().save(QString::fromUtf8(dir) + QStringLiteral("/rule-message.png"));
}

TEST_F(AppTest, RunModeToolTipTellsWhyARuleFails) {
  TPXNumericOut* out = AddSelected<TPXNumericOut>();
  out->SetSource("#5+1");
  TPXNumericDisp* display = AddSelected<TPXNumericDisp>();
  display->SetLeft(300);
  display->SetSource("max(#1;#2");
  TPXNumericDisp* fine = AddSelected<TPXNumericDisp>();
  fine->SetTop(200);
  fine->SetSource("#1*2");

  auto tipOf = [](TPXElement* e) {
    // A tip hides after a short delay: the last one must be gone before the next is asked for.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
    const QPoint at = e->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, e->mapToGlobal(at));
    QApplication::sendEvent(e, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipOf(display), "") << "edit mode shows no rule tool tip";

  MainForm->SelectPage(tpRun);
  EXPECT_EQ(tipOf(display), "Regel max(#1;#2: Parser: Statement incomplete");
  EXPECT_EQ(tipOf(out), QString("Regel #5+1: ") + SingleChannel);
  EXPECT_EQ(tipOf(fine), "");
  QToolTip::hideText();
}
