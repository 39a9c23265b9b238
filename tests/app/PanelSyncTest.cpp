// The property panel and the sheet agree: text still being typed in the panel is committed
// before the project is saved or left, and the panel follows what the keys do on the sheet.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uMain.h"
#include "app/uSheetSelect.h"
#include "document/uSheet.h"
#include "editing/uEditMode.h"
#include "instruments/uPXNumericDisp.h"
#include "propertypanel/uPropertyEditor.h"
#include "widgets/uTabBar.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

/// The entry of the shown listing with that caption.
template <class E> E* Entry(const char* caption) {
  for (TEEEintrag* e : TPropertyEditor::CurrentListing->Entries)
    if (e->Caption == QString::fromUtf8(caption)) return dynamic_cast<E*>(e);
  ADD_FAILURE() << "no entry " << caption;
  return nullptr;
}

class PanelSyncTest : public AppTest {
protected:
  /// A numeric display, selected with a click on its overlay: its page is shown.
  TPXElement* AddSelected() {
    TPXElement* e = As<TPXNumericDisp>(TPXNumericDisp::FileSet->Factory());
    e->SetDenom("Alt");
    QWidget* overlay = e->EditComp.data();
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, overlay->rect().center());
    EXPECT_EQ(TPropertyEditor::TargetObject, e->AsObject());
    return e;
  }
};

TEST_F(PanelSyncTest, TypedTextIsCommittedBeforeSavingOrLeaving) {
  // Opening and closing ask about the changes first; here they are dropped ("Nein").
  const TSwapGuard keep(FileHandling->AskSaveChanges, [] { return TFileHandling::saDiscard; });
  QTemporaryDir dir;
  const std::string file = dir.filePath("offen.pexa").toStdString();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool saves;
  };
  const Case cases[] = {
      {"Speichern",
       [&] {
         ProjectFile = file;
         QTest::mouseClick(MainForm->IconButton4, Qt::LeftButton);
       },
       true},
      {"Speichern unter",
       [&] {
         const TSwapGuard ask(FileHandling->AskSaveFile, [&] { return file; });
         QTest::mouseClick(MainForm->IconButton3, Qt::LeftButton);
       },
       true},
      {"Öffnen, abgebrochen",
       [&] {
         const TSwapGuard ask(FileHandling->AskOpenFile, [] { return std::string(); });
         QTest::mouseClick(MainForm->IconButton2, Qt::LeftButton);
       },
       false},
      {"Ausführen",
       [] {
         QTest::mouseClick(PageTabBar->TabElements[tpRun], Qt::LeftButton);
         EXPECT_EQ(MainForm->ActivePage(), tpRun);
       },
       false},
      {"closing the window",
       [] {
         MainForm->close();
         MainForm->show();
       },
       false},
  };
  for (const Case& c : cases) {
    FileHandling->NewProject();
    std::remove(file.c_str());
    TPXElement* e = AddSelected();
    QLineEdit* name = Entry<TEEEZeichenUAuswahl>("Name")->Edit;
    name->setFocus();
    ASSERT_EQ(MainForm->focusWidget(), name) << c.what; // the window's: it may be inactive
    QTest::keyClicks(name, "Neu");
    c.act();
    EXPECT_EQ(e->Denom, "AltNeu") << c.what;
    if (c.saves) {
      EXPECT_NE(FileText(file).find("denom \"AltNeu\""), std::string::npos) << c.what;
    }
    MainForm->SelectPage(tpEdit);
  }
  ProjectFile.clear();
}

TEST_F(PanelSyncTest, PanelFollowsTheCursorKeys) {
  TPXElement* e = AddSelected();
  auto* position = Entry<TEEEIntPaar>("Position");
  QTest::keyClick(CurrentSheet, Qt::Key_Right);
  QTest::keyClick(CurrentSheet, Qt::Key_Down);
  ASSERT_EQ(e->pos(), QPoint(10, 10));
  EXPECT_EQ(position->Edit1->text(), "10");
  EXPECT_EQ(position->Edit2->text(), "10");
  // Committing the panel now keeps the instrument where the keys put it.
  position->Edit1->setFocus();
  QTest::keyClick(position->Edit1, Qt::Key_Return);
  EXPECT_EQ(e->pos(), QPoint(10, 10));
}

} // namespace
