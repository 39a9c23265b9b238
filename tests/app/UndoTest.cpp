// Undo and redo in edit mode, through the window's real commands: a sequence of edits of every
// kind is undone to the start and redone to the end, and the saved project must be the same,
// byte for byte, as it was at each step. Also: an added or pasted instrument is the selection,
// the grips resize it on the grid, and Escape in a panel field drops what was typed.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uFileHandling.h"
#include "app/uMain.h"
#include "app/uRunSheet.h"
#include "app/uSheetSelect.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "document/uUndo.h"
#include "editing/uEditMode.h"
#include "editing/uSizeHandles.h"
#include "propertypanel/uBackgroundPage.h"
#include "propertypanel/uPropertyEditor.h"
#include "widgets/uTabLeiste.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

void Click(TPXElement* e) {
  QTest::mouseClick(Overlay(e), Qt::LeftButton, Qt::NoModifier, Overlay(e)->rect().center());
}

/// Types text into field (1 or 2) of the panel row with that caption and presses key.
void TypeIntoRow(const char* caption, int field, const QString& text,
                 Qt::Key key = Qt::Key_Return) {
  ASSERT_TRUE(TPropertyEditor::PanelVisible());
  for (TEEEintrag* row : TPropertyEditor::CurrentListing->Entries) {
    if (row->Caption != QString::fromUtf8(caption)) continue;
    const auto edits = row->findChildren<TEEEdit*>();
    ASSERT_GE(edits.size(), field);
    TEEEdit* edit = edits[field - 1];
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, key);
    return;
  }
  FAIL() << "no row " << caption;
}

QString RowText(const char* caption, int field) {
  for (TEEEintrag* row : TPropertyEditor::CurrentListing->Entries)
    if (row->Caption == QString::fromUtf8(caption))
      return row->findChildren<TEEEdit*>()[field - 1]->text();
  return {};
}

void PressOnSheet(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  CurrentSheet->setFocus();
  QTest::keyClick(CurrentSheet, key, modifiers);
}

TSizeHandle* Grip(int sideX, int sideY) {
  return EditPanelOf(CurrentSheet)
      ->findChild<TSizeHandle*>(QStringLiteral("SizeHandle%1%2").arg(sideX + 1).arg(sideY + 1));
}

/// Drags a grip by delta with the mouse, in steps as a hand does (the grip follows the frame,
/// so each step is given where the mouse is on the screen).
void DragGrip(TSizeHandle* grip, const QPoint& delta) {
  const QPoint start = grip->mapToGlobal(grip->rect().center());
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, grip->mapFromGlobal(start));
  QTest::mouseMove(grip, grip->mapFromGlobal(start + delta / 2));
  QTest::mouseMove(grip, grip->mapFromGlobal(start + delta));
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, grip->mapFromGlobal(start + delta));
}

} // namespace

TEST_F(AppTest, EveryEditIsUndoneAndRedoneToTheSameProjectFile) {
  QApplication::clipboard()->clear();
  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  TTempDir dir;
  const std::string file = dir.File("schritte.pexa");
  auto saved = [&] {
    EXPECT_TRUE(FileHandling->SaveProjectAsFile(file));
    return FileText(file);
  };
  std::vector<std::string> states{saved()};
  std::vector<std::string> names{"start"};
  auto step = [&](const char* name, const std::function<void()>& edit) {
    const int steps = UndoHistory->Stack.count();
    edit();
    EXPECT_EQ(UndoHistory->Stack.count(), steps + 1) << name << ": one step";
    states.push_back(saved());
    EXPECT_NE(states.back(), states[states.size() - 2]) << name << " changed nothing";
    names.emplace_back(name);
  };

  TPXElement* a = nullptr;
  TPXElement* b = nullptr;
  step("add", [&] { a = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige"); });
  step("grid keys", [&] {
    Click(a);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
      PressOnSheet(key);
    EXPECT_EQ(a->pos(), QPoint(30, 10));
  });
  step("panel size", [&] {
    Click(a);
    TypeIntoRow("Abmaße", 1, QStringLiteral("240"));
    EXPECT_EQ(a->width(), 240);
  });
  step("add second", [&] { b = AddFromRibbon(MainForm->Popup_Textinstrum, "Fernanzeige"); });
  step("drag", [&] {
    const QPoint from = Overlay(b)->rect().center();
    QTest::mousePress(Overlay(b), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Overlay(b), from + QPoint(60, 80));
    QTest::mouseRelease(Overlay(b), Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 80));
    EXPECT_EQ(b->pos(), QPoint(60, 80));
  });
  step("resize", [&] {
    Click(b);
    DragGrip(Grip(1, 1), QPoint(23, 12));
  });
  step("to back", [&] {
    QTest::mouseClick(Overlay(b), Qt::RightButton, Qt::NoModifier, Overlay(b)->rect().center());
    Item(RunSheet->PopupMenu1, "Nach Hinten")->trigger();
    RunSheet->PopupMenu1->hide();
    EXPECT_EQ(Instruments(), (std::vector<TPXElement*>{b, a}));
  });
  step("paste", [&] {
    Click(b);
    PressOnSheet(Qt::Key_C, Qt::ControlModifier);
    PressOnSheet(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Instruments().size(), 3u);
  });
  step("delete", [&] { PressOnSheet(Qt::Key_Delete); });
  step("background", [&] {
    MainForm->ButtonHintergrundClick();
    TypeIntoRow("Ausführen", 1, QStringLiteral("255"));
  });
  step("sheet add", [&] { SheetTabBar->NewTab(); });
  step("instrument on the new sheet", [&] {
    SheetTabBar->SelectTab(1);
    AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  });
  step("sheet rename", [&] {
    SheetTabBar->ClickedTab = SheetTabBar->Tabs[1];
    SheetTabBar->RenameTab();
    SheetTabBar->RenameEdit->setText(QStringLiteral("Pumpen"));
    SheetTabBar->FinishRename();
  });
  step("sheet move", [&] {
    SheetTabBar->ClickedTab = SheetTabBar->Tabs[1];
    SheetTabBar->MoveTabLeft();
  });
  step("sheet delete", [&] {
    SheetTabBar->ClickedTab = SheetTabBar->Tabs[0];
    SheetTabBar->DeleteTab();
    EXPECT_EQ(SheetList.Count(), 1);
  });

  // Backwards with Ctrl+Z, then forwards with Ctrl+Y and Ctrl+Shift+Z in turn: the project is
  // the one saved after each step.
  MainForm->activateWindow();
  for (size_t i = states.size() - 1; i > 0; --i) {
    QTest::keyClick(MainForm, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(saved(), states[i - 1]) << "undo of " << names[i];
  }
  EXPECT_FALSE(UndoHistory->Stack.canUndo());
  for (size_t i = 1; i < states.size(); ++i) {
    if (i % 2)
      QTest::keyClick(MainForm, Qt::Key_Y, Qt::ControlModifier);
    else
      QTest::keyClick(MainForm, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(saved(), states[i]) << "redo of " << names[i];
  }
  EXPECT_FALSE(UndoHistory->Stack.canRedo());
  // Back with the ribbon's button: the deleted sheet is back with its instrument, in its place.
  for (int i = 0; i < 3; ++i)
    QTest::mouseClick(MainForm->ButtonUndo, Qt::LeftButton);
  EXPECT_EQ(saved(), states[states.size() - 4]);
  ASSERT_EQ(SheetList.Count(), 2);
  EXPECT_EQ(SheetList[1]->Elements.Count(), 1);
}

TEST_F(AppTest, UndoToTheSavedStateClearsTheTitleStar) {
  TTempDir dir;
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(dir.File("halle.pexa")));
  TPXElement* e = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("halle* - Pexaro"));
  Click(e);
  PressOnSheet(Qt::Key_Right);
  PressOnSheet(Qt::Key_Left); // a run of keys that ends where it began is no step
  EXPECT_EQ(UndoHistory->Stack.count(), 1);
  MainForm->ButtonUndoClick();
  EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("halle - Pexaro"));
  EXPECT_FALSE(MainForm->ButtonUndo->isEnabled());
  EXPECT_TRUE(MainForm->ButtonRedo->isEnabled());
  // Run mode does not undo.
  MainForm->SelectPage(tpRun);
  MainForm->ButtonRedoClick();
  EXPECT_EQ(CurrentSheet->Elements.Count(), 0);
}

TEST_F(AppTest, AddedAndPastedInstrumentsAreTheSelectionThePanelShows) {
  QApplication::clipboard()->clear();
  TPXElement* first = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  ASSERT_EQ(Marked.size(), 1u);
  EXPECT_EQ(Marked[0]->Element, first);
  EXPECT_EQ(TPropertyEditor::TargetObject, first->AsObject());
  TPXElement* second = AddFromRibbon(MainForm->Popup_Textinstrum, "Fernanzeige");
  ASSERT_EQ(Marked.size(), 1u);
  EXPECT_EQ(Marked[0]->Element, second);
  EXPECT_EQ(TPropertyEditor::TargetObject, second->AsObject());

  Click(first);
  PressOnSheet(Qt::Key_C, Qt::ControlModifier);
  PressOnSheet(Qt::Key_V, Qt::ControlModifier);
  TPXElement* copy = Instruments().back();
  ASSERT_NE(copy, second);
  ASSERT_EQ(Marked.size(), 1u);
  EXPECT_EQ(Marked[0]->Element, copy);
  EXPECT_EQ(TPropertyEditor::TargetObject, copy->AsObject());
  // The next edit of the panel goes to the copy.
  TypeIntoRow("Abmaße", 2, QStringLiteral("90"));
  EXPECT_EQ(copy->height(), 90);
  EXPECT_NE(first->height(), 90);
}

TEST_F(AppTest, GripsResizeTheSelectionOnTheGrid) {
  TPXElement* e = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  e->SetLeft(40);
  e->SetTop(30);
  e->SetWidth(185);
  e->SetHeight(55);
  Click(e);
  ASSERT_TRUE(Grip(1, 1) && Grip(1, 1)->isVisible());
  // The grips sit on the selection's frame: corners and edge middles.
  EXPECT_TRUE(Grip(1, 1)->geometry().contains(e->geometry().bottomRight() + QPoint(2, 2)));
  EXPECT_TRUE(Grip(-1, -1)->geometry().contains(e->geometry().topLeft() - QPoint(2, 2)));

  DragGrip(Grip(1, 1), QPoint(23, 12)); // right edge 225 + 23 = 248 -> 250, bottom 85 + 12 -> 100
  EXPECT_EQ(e->geometry(), QRect(40, 30, 210, 70));
  DragGrip(Grip(-1, 0), QPoint(-14, 0)); // left edge 40 - 14 = 26 -> 30, the right edge stays
  EXPECT_EQ(e->geometry(), QRect(30, 30, 220, 70));
  EXPECT_EQ(Overlay(e)->geometry(), e->geometry());
  EXPECT_EQ(TPropertyEditor::TargetObject, e->AsObject()) << "the panel shows the new size";
  EXPECT_EQ(RowText("Abmaße", 1), QStringLiteral("220"));
  EXPECT_EQ(UndoHistory->Stack.count(), 3) << "add and one step per drag";
  MainForm->ButtonUndoClick();
  EXPECT_EQ(Instruments().front()->geometry(), QRect(40, 30, 210, 70));

  // Two marked instruments have no grips.
  TPXElement* other = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  Click(Instruments().front());
  QTest::mouseClick(Overlay(other), Qt::LeftButton, Qt::ControlModifier,
                    Overlay(other)->rect().center());
  EXPECT_EQ(Marked.size(), 2u);
  EXPECT_FALSE(Grip(1, 1)->isVisible());
}

TEST(SizeHandleTest, MovedEdgesLandOnTheGridInsideTheSheet) {
  struct TCase {
    int SideX, SideY;
    QPoint Delta;
    QRect Expected;
  };
  const QRect start(40, 30, 185, 55); // right edge 225, bottom 85
  const TCase cases[] = {
      {1, 1, {23, 12}, {40, 30, 210, 70}},     // both far edges to the nearest grid line
      {1, 0, {0, 40}, {40, 30, 190, 55}},      // a side grip moves one edge only
      {0, 1, {-4, 0}, {40, 30, 185, 60}},      // an edge already off the grid snaps on release too
      {-1, -1, {-100, -100}, {0, 0, 225, 85}}, // never left of or above the sheet
      {1, 0, {-500, 0}, {40, 30, 10, 55}},     // at least one grid step wide
      {-1, 0, {500, 0}, {215, 30, 10, 55}},    // from the left as well
  };
  for (const TCase& c : cases) {
    const TSizeHandle grip(c.SideX, c.SideY);
    EXPECT_EQ(grip.Resized(start, c.Delta), c.Expected)
        << "side " << c.SideX << "," << c.SideY << " by " << c.Delta.x() << "," << c.Delta.y();
  }
}

TEST_F(AppTest, EscapeInAPanelFieldRestoresWhatItShowed) {
  TPXElement* e = AddFromRibbon(MainForm->Popup_AnalogDigital, "Numerische Anzeige");
  MainForm->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
  const QString width = RowText("Abmaße", 1);
  const int steps = UndoHistory->Stack.count();
  TypeIntoRow("Abmaße", 1, QStringLiteral("333"), Qt::Key_Escape);
  EXPECT_EQ(RowText("Abmaße", 1), width);
  CurrentSheet->setFocus(); // the field loses the focus, which ends its editing
  EXPECT_EQ(QString::number(e->width()), width);
  EXPECT_EQ(UndoHistory->Stack.count(), steps);
}
