// Full-window and full-screen views: ribbon, bars, the Alive indicator, saved bounds, the link
// state beside the bars, Escape.
#include "AppFixture.h"

#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uViewMode.h"
#include "document/uSheet.h"
#include "protocol/uTerminal.h"
#include "widgets/uColors.h"

#include <QLineEdit>
#include <QTest>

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

namespace {

struct TViewCase {
  void (*Enter)();
  int Mode;
  QFrame* TMainForm::*Bar;
};
const TViewCase Views[] = {
    {&TViewMode::EnterFullWindow, TViewMode::vmFullWindow, &TMainForm::FullWindowMenu},
    {&TViewMode::EnterFullScreen, TViewMode::vmFullScreen, &TMainForm::FullScreenMenu},
};

/// Escape as the window system delivers it: to the control with the focus in the main window.
void PressEscape() {
  QWidget* focus = MainForm->focusWidget();
  QTest::keyClick(focus ? focus : MainForm, Qt::Key_Escape);
}

} // namespace

TEST_F(AppTest, EscapeLeavesTheFullViews) {
  for (const TViewCase& v : Views) {
    // The focus on the sheet, in a text field on it (as an output instrument has), in a text
    // field of the ribbon (which hides, so the focus moves on), or nowhere.
    QLineEdit field(CurrentSheet);
    field.show();
    for (QWidget* focus :
         {static_cast<QWidget*>(CurrentSheet), static_cast<QWidget*>(&field),
          static_cast<QWidget*>(MainForm->EditSimulateRecv), static_cast<QWidget*>(nullptr)}) {
      if (focus) focus->setFocus();
      v.Enter();
      ASSERT_EQ(TViewMode::ViewMode, v.Mode);
      if (!focus && MainForm->focusWidget()) MainForm->focusWidget()->clearFocus();
      PressEscape();
      EXPECT_EQ(TViewMode::ViewMode, TViewMode::vmNormal)
          << v.Mode << " " << (focus ? focus->objectName().toStdString() : "none");
      EXPECT_FALSE(MainForm->Menue->isHidden());
      EXPECT_TRUE((MainForm->*v.Bar)->isHidden());
      EXPECT_FALSE(MainForm->windowFlags() & Qt::FramelessWindowHint);
    }
  }
  // In the normal view Escape changes nothing.
  const QRect panel = MainForm->Panel1->geometry();
  PressEscape();
  EXPECT_EQ(TViewMode::ViewMode, TViewMode::vmNormal);
  EXPECT_EQ(MainForm->Panel1->geometry(), panel);
}

TEST_F(AppTest, FullViewsShowTheLinkStateBesideTheirBar) {
  for (const TViewCase& v : Views) {
    v.Enter();
    QFrame* bar = MainForm->*v.Bar;
    QFrame* status = MainForm->ViewStatus;
    ASSERT_FALSE(status->isHidden()) << v.Mode;
    EXPECT_EQ(status->geometry(), QRect(bar->x() - 105, 0, 105, 29));
    EXPECT_EQ(MainForm->ViewStatusLabel->text(), QStringLiteral("Getrennt"));

    MainForm->ButtonFWConnectClick();
    ASSERT_TRUE(Terminal->Connected);
    EXPECT_EQ(MainForm->ViewStatusLabel->text(), QStringLiteral("Verbunden"));
    // Drawn over the sheet, in the state's colour.
    const QPoint inBox = status->geometry().topLeft() + QPoint(10, 14);
    EXPECT_EQ(MainForm->grab().toImage().pixelColor(inBox), QColor(0, 255, 0)) << v.Mode;

    MainForm->ButtonFWDisconnectClick();
    EXPECT_EQ(MainForm->ViewStatusLabel->text(), QStringLiteral("Getrennt"));
    EXPECT_EQ(ColorToQColor(MainForm->ViewStatusShape->BrushColor()), QColor(192, 192, 192));

    MainForm->ButtonStopFullWindowClick();
    MainForm->ButtonStopFullScreenClick();
    EXPECT_TRUE(status->isHidden());
  }
  // It stays beside the bar when the window is resized.
  const QSize size = MainForm->size();
  TViewMode::EnterFullWindow();
  MainForm->resize(size + QSize(200, 100));
  EXPECT_EQ(MainForm->ViewStatus->geometry().right() + 1, MainForm->FullWindowMenu->x());
  TViewMode::LeaveFullWindow();
  MainForm->resize(size);
}
