// Full-window and full-screen views: ribbon, bars, the Alive indicator, saved bounds.
#include "AppFixture.h"

#include "app/uMain.h"
#include "app/uViewMode.h"

namespace {

QRect AliveSpot() {
  return MainForm->Alive->geometry();
}

} // namespace

TEST_F(AppTest, FullWindowHidesRibbonAndShowsItsBar) {
  MainForm->ButtonFullWindowClick();
  EXPECT_EQ(TViewMode::ViewMode, 1);
  EXPECT_TRUE(MainForm->Menue->isHidden());
  EXPECT_EQ(MainForm->Panel1->geometry(), QRect(0, 0, MainForm->width(), MainForm->height()));
  EXPECT_FALSE(MainForm->FullWindowMenu->isHidden());
  EXPECT_EQ(MainForm->FullWindowMenu->geometry(), QRect(MainForm->width() - 90, 0, 90, 29));
  EXPECT_EQ(MainForm->Alive->parentWidget(), MainForm->FullWindowMenu);
  EXPECT_EQ(AliveSpot(), QRect(22, 2, 4, 4));

  // Only from the normal view: full screen does nothing now.
  MainForm->ButtonFullScreenClick();
  EXPECT_EQ(TViewMode::ViewMode, 1);
  EXPECT_TRUE(MainForm->FullScreenMenu->isHidden());

  MainForm->ButtonStopFullWindowClick();
  EXPECT_EQ(TViewMode::ViewMode, 0);
  EXPECT_FALSE(MainForm->Menue->isHidden());
  EXPECT_EQ(MainForm->Panel1->geometry(),
            QRect(0, 120, MainForm->width(), MainForm->height() - 120));
  EXPECT_TRUE(MainForm->FullWindowMenu->isHidden());
  EXPECT_EQ(MainForm->Alive->parentWidget(), MainForm->Menue);
  EXPECT_EQ(AliveSpot(), QRect(MainForm->Menue->width() - 36, 6, 4, 4));
}

TEST_F(AppTest, FullScreenIsBorderlessAndRestoresTheBounds) {
  const QRect before = MainForm->geometry();
  MainForm->ButtonFullScreenClick();
  EXPECT_EQ(TViewMode::ViewMode, 2);
  EXPECT_TRUE(MainForm->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(TViewMode::SavedBounds, before);
  EXPECT_TRUE(MainForm->Menue->isHidden());
  EXPECT_FALSE(MainForm->FullScreenMenu->isHidden());
  EXPECT_EQ(MainForm->Alive->parentWidget(), MainForm->FullScreenMenu);
  EXPECT_EQ(AliveSpot(), QRect(22, 2, 4, 4));

  MainForm->ButtonFullWindowClick(); // ignored outside the normal view
  EXPECT_EQ(TViewMode::ViewMode, 2);

  MainForm->ButtonStopFullScreenClick();
  EXPECT_EQ(TViewMode::ViewMode, 0);
  EXPECT_FALSE(MainForm->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(MainForm->geometry(), before);
  EXPECT_FALSE(MainForm->Menue->isHidden());
  EXPECT_TRUE(MainForm->FullScreenMenu->isHidden());
  EXPECT_EQ(MainForm->Alive->parentWidget(), MainForm->Menue);
}

TEST_F(AppTest, LeavingTheNormalViewDoesNothing) {
  const QRect panel = MainForm->Panel1->geometry();
  MainForm->ButtonStopFullWindowClick();
  MainForm->ButtonStopFullScreenClick();
  EXPECT_EQ(TViewMode::ViewMode, 0);
  EXPECT_EQ(MainForm->Panel1->geometry(), panel);
  EXPECT_FALSE(MainForm->Menue->isHidden());
}

TEST_F(AppTest, EachLeaveUndoesOnlyItsOwnView) {
  MainForm->ButtonFullWindowClick();
  MainForm->ButtonStopFullScreenClick(); // not the bar of this view
  EXPECT_EQ(TViewMode::ViewMode, 1);
  EXPECT_FALSE(MainForm->windowFlags() & Qt::FramelessWindowHint);
  MainForm->ButtonStopFullWindowClick();
  EXPECT_EQ(TViewMode::ViewMode, 0);
}
