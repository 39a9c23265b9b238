// Edit mode: click and drag thresholds, selection, grid keys, deleting, stacking order.
#include "EditFixture.h"

#include "document/uSheet.h"
#include "propertypanel/uPropertyEditor.h"

#include <QDir>
#include <QScrollBar>
#include <QTest>

#include <memory>

TEST_F(EditTest, ClickOpensThePageAndFourPixelsAreStillAClick) {
  // A diagonal move of 4 pixels is still a click, so it opens the page for e and leaves the
  // position at (100, 100).
  for (int moved : {0, 4}) {
    TPropertyEditor::HidePanel();
    TEditElement* e = Add(100, 100);
    const QPoint c = Overlay(e)->geometry().center();
    Press(e, c);
    MoveTo(e, c + QPoint(moved, moved));
    Release(e, c + QPoint(moved, moved));
    EXPECT_TRUE(TPropertyEditor::PanelVisible()) << moved;
    EXPECT_EQ(TPropertyEditor::CurrentListing, TEditElement::Listing);
    EXPECT_EQ(TPropertyEditor::TargetObject, e->AsObject());
    EXPECT_EQ(e->pos(), QPoint(100, 100));
  }
}

TEST_F(EditTest, FivePixelsStartADragThatClosesThePanel) {
  TEditElement* e = Add(100, 100);
  Click(e);
  ASSERT_TRUE(TPropertyEditor::PanelVisible());
  const QPoint c = Overlay(e)->geometry().center();
  Press(e, c);
  // A 5-pixel move crosses the threshold: dragging starts and the open panel closes.
  MoveTo(e, c + QPoint(5, 0));
  EXPECT_FALSE(TPropertyEditor::PanelVisible());
  MoveTo(e, c + QPoint(7, 1)); // once dragging, every pixel counts
  Release(e, c + QPoint(7, 1));
  // The release point is 7, 1 from the press, so the instrument moves from (100, 100) to (107,
  // 101).
  EXPECT_EQ(e->pos(), QPoint(107, 101));
  EXPECT_FALSE(TPropertyEditor::PanelVisible());
}

TEST_F(EditTest, CtrlClickMarksBothAndDragMovesBoth) {
  TEditElement* a = Add(100, 100);
  TEditElement* b = Add(300, 50);
  Click(a);
  Click(b, Qt::ControlModifier);
  // Two marks leave the property panel closed because it shows only one instrument.
  EXPECT_EQ(Marked.size(), 2u);
  EXPECT_FALSE(TPropertyEditor::PanelVisible()) << "more than one marked";
  Click(b, Qt::ControlModifier); // a second mark is ignored, Ctrl-click never unmarks
  EXPECT_EQ(Marked.size(), 2u);

  const QPoint c = Overlay(b)->geometry().center();
  Press(b, c, Qt::LeftButton, Qt::ControlModifier);
  MoveTo(b, c + QPoint(20, 30));
  // During the move only the overlays follow, and the instruments are moved on release.
  EXPECT_EQ(a->pos(), QPoint(100, 100)) << "instruments follow only on release";
  Release(b, c + QPoint(20, 30));
  // Both marked instruments move by the same 20, 30.
  EXPECT_EQ(a->pos(), QPoint(120, 130));
  EXPECT_EQ(b->pos(), QPoint(320, 80));
}

// Dragging stops at 0: the project file cannot hold a negative position.
TEST_F(EditTest, DragStopsAtZero) {
  // The group is held back by the instrument nearest each edge. Left: a at 10 allows only -10. Up:
  // b at 20 allows only -20. So a ends at (0, 20) and b at (190, 0).
  TEditElement* a = Add(10, 40);
  TEditElement* b = Add(200, 20);
  Click(a);
  Click(b, Qt::ControlModifier);
  const QPoint c = Overlay(a)->geometry().center();
  Press(a, c, Qt::LeftButton, Qt::ControlModifier);
  MoveTo(a, c + QPoint(-50, -50));
  Release(a, c + QPoint(-50, -50));
  EXPECT_EQ(a->pos(), QPoint(0, 20));
  EXPECT_EQ(b->pos(), QPoint(190, 0));
}

TEST_F(EditTest, MarkersAreThreePixelFrames) {
  TEditElement* e = Add(100, 100);
  Click(e);
  ASSERT_EQ(Markers.size(), 1u);
  QWidget* marker = Markers.front();
  // The marker reaches 3 pixels beyond the overlay on every side. Its mask keeps only that frame,
  // so (2, 2) is in it, (3, 3) is already overlay, and the middle is left out.
  EXPECT_EQ(marker->geometry(), Overlay(e)->geometry().adjusted(-3, -3, 3, 3));
  EXPECT_TRUE(marker->mask().contains(QPoint(2, 2)));
  EXPECT_FALSE(marker->mask().contains(QPoint(3, 3)));
  EXPECT_FALSE(marker->mask().contains(marker->rect().center()));
  const QImage shot = EditPanelOf(CurrentSheet)->grab().toImage();
  // On the frame's left side, below the corner grip.
  EXPECT_EQ(shot.pixelColor(98, 104), QColor(0x5A, 0xC4, 0xCF));
  // A picture to look at only when asked for: PEXARO_SCREENSHOT_DIR names the folder.
  if (const QByteArray dir = qgetenv("PEXARO_SCREENSHOT_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("pexaro-edit.png")));
  ClearMarks();
  EXPECT_TRUE(Markers.empty());
}

// Cursor keys move the selection to the next lower or higher multiple of 10.
TEST_F(EditTest, CursorKeysUseTheTenPixelGrid) {
  // A key moves to the next multiple of 10 in its direction: 25 goes left to 20, and 20, already
  // on the grid, goes to 10. At 0 the key changes nothing, and 3 going up is the same case as 0.
  // The marker follows every move.
  struct Case {
    QPoint from;
    int key;
    QPoint to;
  } cases[] = {{{25, 25}, Qt::Key_Left, {20, 25}},  {{20, 25}, Qt::Key_Left, {10, 25}},
               {{25, 25}, Qt::Key_Right, {30, 25}}, {{30, 25}, Qt::Key_Right, {40, 25}},
               {{25, 25}, Qt::Key_Up, {25, 20}},    {{25, 25}, Qt::Key_Down, {25, 30}},
               {{0, 0}, Qt::Key_Left, {0, 0}},      {{3, 0}, Qt::Key_Up, {3, 0}}};
  for (const Case& c : cases) {
    TEditElement* e = Add(c.from.x(), c.from.y());
    Click(e);
    Key(c.key);
    EXPECT_EQ(e->pos(), c.to) << c.from.x() << "," << c.from.y() << " key " << c.key;
    EXPECT_EQ(Markers.front()->geometry(), Overlay(e)->geometry().adjusted(-3, -3, 3, 3));
  }
}

TEST_F(EditTest, DeleteRemovesEveryMarkedInstrumentWithoutAQuestion) {
  TEditElement* a = Add(10, 10);
  TEditElement* b = Add(100, 10);
  TEditElement* c = Add(200, 10);
  TEditElement* keep = Add(300, 10);
  // Four instruments with one sub-element each make 8, and with nothing marked the key deletes
  // none of them.
  Key(Qt::Key_Delete);
  EXPECT_EQ(ElementCount(), 8) << "nothing marked: nothing deleted";
  Click(a);
  Click(b, Qt::ControlModifier);
  Click(c, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  EXPECT_EQ(ElementCount(), 2) << "the kept instrument and its sub-element";
  // Only the unmarked instrument remains at index 0, and only its overlay is left on the layer.
  EXPECT_EQ(CurrentSheet->Elements[0], keep);
  EXPECT_TRUE(Marked.empty());
  EXPECT_EQ(static_cast<TEditPanel*>(CurrentSheet->EditPanel)->EditComps.size(), 1u);
}

TEST_F(EditTest, FrontAndBackFollowTheElementList) {
  TEditElement* a = Add(10, 10);
  TEditElement* b = Add(20, 20);
  const QPoint c = Overlay(b)->geometry().center();
  // A right press and release opens the element menu through the hook and sets PopupOverlay to b.
  Press(b, c, Qt::RightButton);
  Release(b, c, Qt::RightButton);
  EXPECT_NE(ElementMenuAt, QPoint(-1, -1));
  EXPECT_EQ(PopupOverlay, Overlay(b));
  SendToBack();
  // SendToBack puts b at the start of Elements and BringToFront puts a at the end. That order is
  // also the order of the records in the file.
  EXPECT_EQ(CurrentSheet->Elements[0], b) << "first record of the sheet when saved";
  PopupOverlay = Overlay(a);
  BringToFront();
  EXPECT_EQ(CurrentSheet->Elements[CurrentSheet->Elements.Count() - 1], a);
  EXPECT_TRUE(EditPanelOf(CurrentSheet)->isVisible());
}

TEST_F(EditTest, BackgroundClearsMarksAndOpensItsMenu) {
  TEditElement* e = Add(10, 10);
  Click(e);
  TEditPanel* layer = EditPanelOf(CurrentSheet);
  // A right click on empty layer space clears the marks, closes the panel and asks for the
  // background menu.
  QTest::mousePress(layer, Qt::RightButton, {}, QPoint(400, 400));
  QTest::mouseRelease(layer, Qt::RightButton, {}, QPoint(400, 400));
  EXPECT_TRUE(Marked.empty());
  EXPECT_FALSE(TPropertyEditor::PanelVisible());
  EXPECT_NE(BackgroundMenuAt, QPoint(-1, -1));
}

TEST_F(EditTest, TypedTextGoesToTheFirstInstrumentWhenAnotherIsClicked) {
  TEditElement* a = Add(10, 10);
  TEditElement* b = Add(200, 10);
  a->SetDenom("A");
  b->SetDenom("B");
  Click(a);
  // Entries[1] is used as the name field of the page.
  auto* name = static_cast<TEEEZeichenfeld*>(TEditElement::Listing->Entries[1]);
  name->Edit->setFocus();
  QTest::keyClicks(name->Edit, "x");
  // The text typed into the field while a was shown is stored on a before the page switches to b,
  // and the field then shows b's name.
  Click(b);
  EXPECT_EQ(a->Denom, "Ax");
  EXPECT_EQ(b->Denom, "B");
  EXPECT_EQ(name->Edit->text(), "B");
}

TEST_F(EditTest, LeavingEditModeHidesLayersAndClearsMarks) {
  TEditElement* e = Add(10, 10);
  Click(e);
  SetEditMode(false);
  EXPECT_TRUE(Marked.empty());
  EXPECT_FALSE(EditPanelOf(CurrentSheet)->isVisible());
  Click(e);
  EXPECT_TRUE(Marked.empty()) << "no handler acts outside edit mode";
}

TEST_F(EditTest, EnteringEditModeGivesEveryInstrumentAnOverlay) {
  SetEditMode(false);
  TEditElement* e = Add(40, 30);
  // Resetting the unique_ptr deletes the overlay. The guarded EditComp pointer then reads null.
  std::unique_ptr<QWidget> overlay(e->EditComp.data()); // as if its constructor made none
  overlay.reset();
  ASSERT_FALSE(e->EditComp);
  // Entering edit mode makes a missing overlay again with the instrument's geometry, but never for
  // sub-elements.
  SetEditMode(true);
  ASSERT_TRUE(e->EditComp);
  EXPECT_EQ(e->EditComp->geometry(), e->geometry());
  EXPECT_FALSE(e->OutElement->EditComp) << "sub-elements have none";
}

// The overlay pictures a large instrument only where the sheet shows it: a 9000 x 9000 one
// costs a screenful, not 300 MB, and a part scrolled into view is pictured when it comes.
TEST_F(EditTest, LargeInstrumentIsPicturedWhereItIsSeen) {
  TEditElement* e = Add(0, 0);
  e->SetWidth(9000);
  e->SetHeight(9000);
  TEditComp* overlay = Overlay(e);
  const QSize screen = CurrentSheet->viewport()->size();
  const QPoint scrolledTo[] = {{0, 0}, {6000, 7000}};
  for (const QPoint& at : scrolledTo) {
    CurrentSheet->horizontalScrollBar()->setValue(at.x());
    CurrentSheet->verticalScrollBar()->setValue(at.y());
    // The check that the scroll bars took the values proves that the sheet can scroll that far.
    ASSERT_EQ(QPoint(CurrentSheet->horizontalScrollBar()->value(),
                     CurrentSheet->verticalScrollBar()->value()),
              at);
    const auto pictured = [&] {
      const QRect seen = overlay->visibleRegion().boundingRect();
      return !seen.isEmpty() && QRect(overlay->PictureAt, overlay->Picture.size()).contains(seen);
    };
    // qWaitFor is needed because the overlay pictures the newly seen part only after events are
    // processed.
    EXPECT_TRUE(QTest::qWaitFor(pictured)) << at.x() << ", " << at.y();
    // The limit is one viewport at 4 bytes per pixel.
    EXPECT_LE(overlay->Picture.sizeInBytes(), qint64(screen.width()) * screen.height() * 4);
  }
  CurrentSheet->horizontalScrollBar()->setValue(0);
  CurrentSheet->verticalScrollBar()->setValue(0);
}
