// The screenshot options: what is taken out of the command line, the values, the refusals, what
// the clicks reach and what the picture shows.
#include "AppFixture.h"
#include "TestSupport.h"

#include "app/uMain.h"
#include "app/uRunSheet.h"
#include "app/uScreenshot.h"
#include "app/uSheetSelect.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "widgets/uTabLeiste.h"

#include <QImage>
#include <QMenu>

TEST(ScreenshotArgs, TakesItsOptionsAndLeavesTheRest) {
  struct TCase {
    QStringList Args;
    QStringList Rest;
    QString File;
    int Page;
    int Delay;
    int Quit;
    QStringList Clicks = {};
  };
  const TCase cases[] = {
      {{}, {}, "", -1, 0, -1},
      {{"demo.pexa", "-runmode"}, {"demo.pexa", "-runmode"}, "", -1, 0, -1},
      {{"--screenshot", "a.png"}, {}, "a.png", -1, 0, -1},
      {{"--screenshot", "a.png", "--page", "3"}, {}, "a.png", 3, 0, -1},
      {{"demo.pexa", "-runmode", "-connect", "--screenshot", "d.png", "--screenshot-delay", "4",
        "--quit-after", "0"},
       {"demo.pexa", "-runmode", "-connect"},
       "d.png",
       -1,
       4,
       0},
      {{"--quit-after", "86400", "x.pexa", "--screenshot-delay", "0", "--screenshot", "b.png"},
       {"x.pexa"},
       "b.png",
       -1,
       0,
       86400},
      // The delay alone takes no screenshot.
      {{"--screenshot-delay", "2"}, {}, "", -1, 2, -1},
      {{"--page", "3", "--click", "CheckBox1", "x.pexa", "--click", "ButtonClear"},
       {"x.pexa"},
       "",
       3,
       0,
       -1,
       {"CheckBox1", "ButtonClear"}},
      // Pointing and right clicks keep their place among the clicks.
      {{"--hover", "300,200", "--right-click", "300,200", "--click", "10,10"},
       {},
       "",
       -1,
       0,
       -1,
       {"hover:300,200", "right:300,200", "10,10"}},
  };
  for (const TCase& c : cases) {
    TScreenshotArgs shot;
    QStringList args = c.Args;
    QString error;
    ASSERT_TRUE(shot.Take(args, error))
        << c.Args.join(' ').toStdString() << ": " << error.toStdString();
    EXPECT_EQ(args, c.Rest) << c.Args.join(' ').toStdString();
    EXPECT_EQ(shot.File, c.File) << c.Args.join(' ').toStdString();
    EXPECT_EQ(shot.Active(), !c.File.isEmpty());
    EXPECT_EQ(shot.Page, c.Page) << c.Args.join(' ').toStdString();
    EXPECT_EQ(shot.DelaySeconds, c.Delay) << c.Args.join(' ').toStdString();
    EXPECT_EQ(shot.QuitAfterSeconds, c.Quit) << c.Args.join(' ').toStdString();
    EXPECT_EQ(shot.Clicks, c.Clicks) << c.Args.join(' ').toStdString();
  }
}

TEST(ScreenshotArgs, RefusesMissingAndBadValues) {
  struct TCase {
    QStringList Args;
    const char* Error;
  };
  const TCase cases[] = {
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot", "a.png", "--screenshot-delay"}, "--screenshot-delay needs a value"},
      {{"--page", "3", "--click"}, "--click needs a value"},
      {{"--page", "5"}, "--page needs a number from 0 to 4"},
      {{"--page", "-1"}, "--page needs a number from 0 to 4"},
      {{"--sheet", "1000"}, "--sheet needs a number from 0 to 999"},
      {{"--sheet"}, "--sheet needs a value"},
      {{"--screenshot-delay", "2,5"}, "--screenshot-delay needs a number from 0 to 86400"},
      {{"--screenshot-delay", "x"}, "--screenshot-delay needs a number from 0 to 86400"},
      // A day at most, so that the milliseconds of the timer cannot overflow.
      {{"--screenshot-delay", "86401"}, "--screenshot-delay needs a number from 0 to 86400"},
      {{"--quit-after", "2147483647"}, "--quit-after needs a number from 0 to 86400"},
  };
  for (const TCase& c : cases) {
    TScreenshotArgs shot;
    QStringList args = c.Args;
    QString error;
    EXPECT_FALSE(shot.Take(args, error)) << c.Args.join(' ').toStdString();
    EXPECT_EQ(error, QString::fromLatin1(c.Error)) << c.Args.join(' ').toStdString();
  }
}

TEST_F(AppTest, ScreenshotPreparesThePageBeforeTheGrab) {
  TScreenshotArgs shot;
  shot.Page = tpTerminal;
  shot.Clicks = {QStringLiteral("CheckBox1")};
  ASSERT_TRUE(shot.Prepare());
  EXPECT_EQ(MainForm->ActivePage(), tpTerminal);
  EXPECT_TRUE(MainForm->CheckBox1->isChecked());
  MainForm->CheckBox1->click();

  shot.Clicks = {QStringLiteral("NoSuchButton")};
  EXPECT_FALSE(shot.Prepare());
}

TEST_F(AppTest, ScreenshotSelectsTheSheetAsItsTabDoes) {
  QStringList args = {"demo.pexa", "--sheet", "1", "--page", "0", "--screenshot", "s.png"};
  TScreenshotArgs shot;
  QString error;
  ASSERT_TRUE(shot.Take(args, error)) << error.toStdString();
  EXPECT_EQ(args, QStringList{"demo.pexa"});
  EXPECT_EQ(shot.Sheet, 1);
  SheetFactory(); // the first sheet
  SheetFactory(); // a second one, made current
  SheetTabs.SelectTab(0);
  ASSERT_TRUE(shot.Prepare());
  EXPECT_EQ(CurrentSheet, SheetList[1]);
  EXPECT_EQ(MainForm->ActivePage(), tpRun);
  EXPECT_EQ(SheetTabBar->ActiveIndex, 1) << "the tab shows the sheet";

  shot.Sheet = 2; // a project of two sheets
  EXPECT_FALSE(shot.Prepare());
}

TEST_F(AppTest, ScreenshotClicksWhatAUserClicksAndShowsTheOpenMenu) {
  TTempDir dir;
  TScreenshotArgs shot;
  // A ribbon button (no Qt button): clicked at its centre, its menu opens and is in the picture.
  shot.Clicks = {QStringLiteral("RibbonButton1")};
  ASSERT_TRUE(shot.Prepare());
  QMenu* menu = MainForm->Popup_AnalogDigital;
  ASSERT_TRUE(menu->isVisible());
  shot.File = QString::fromStdString(dir.File("menu.png"));
  shot.Render();
  const QImage picture(shot.File);
  ASSERT_EQ(picture.size(), MainForm->size());
  const QRect place = menu->geometry().translated(-MainForm->geometry().topLeft());
  EXPECT_TRUE(QRect(QPoint(0, 0), picture.size()).contains(place));
  EXPECT_EQ(picture.copy(place), menu->grab().toImage().convertToFormat(picture.format()))
      << "the menu is drawn over the window at its place";

  // A menu item by its name: chosen, and its menu closes.
  const int before = CurrentSheet->Elements.Count();
  shot.Clicks = {QStringLiteral("MenuItem_PXNumeric")};
  ASSERT_TRUE(shot.Prepare());
  EXPECT_FALSE(menu->isVisible());
  ASSERT_EQ(CurrentSheet->Elements.Count(), before + 1);

  // A point of the window: the click lands on what lies there, here the new instrument's
  // overlay, which selects it and opens its page.
  TPXElement* added = CurrentSheet->Elements[before];
  const QPoint at = added->mapTo(MainForm, added->rect().center());
  shot.Clicks = {QStringLiteral("%1,%2").arg(at.x()).arg(at.y())};
  ASSERT_TRUE(shot.Prepare());
  EXPECT_FALSE(MainForm->PanelProperties->isHidden());

  for (const char* outside : {"5000,10", "10", "a,b"}) {
    shot.Clicks = {QString::fromLatin1(outside)};
    EXPECT_FALSE(shot.Prepare()) << outside;
  }
}
