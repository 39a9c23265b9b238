// Sheet tab bar: tab set operations and their events, context menu, renaming, scrolling,
// and the painted shapes of tabs, dummy and arrows.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "widgets/uTabLeiste.h"

namespace {

// Grey levels of the sheet tab drawing: outline, inner light line, inactive fill and bar
// background.
const QColor TabGrey = Grey(128);
const QColor TabLightGrey = Grey(160);
const QColor TabSilver = Grey(192);
const QColor TabBarGrey = Grey(228);

/// A bar of the given width and height 20 in a shown host window, with every event logged
/// as "change <ActiveIndex>", "add", "delete <i>" or "move <lower> <higher>".
class SheetTabs : public ::testing::Test {
protected:
  // The bar starts with one tab, and NewTab adds the rest before the handlers are attached, so
  // building logs nothing. The host is made the active window so that the rename edit can take
  // keyboard focus.
  void Build(int Width, int TabCount) {
    Host.resize(Width + 20, 100);
    Host.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    Bar = new TTabLeiste(&Host);
    Bar->setGeometry(0, 40, Width, 20);
    for (int i = 1; i < TabCount; ++i)
      Bar->NewTab();
    Bar->OnTabChange = [this](QObject* s) {
      EXPECT_EQ(s, Bar);
      Log.push_back("change " + std::to_string(Bar->ActiveIndex));
    };
    Bar->OnTabAdd = [this](QObject*) { Log.push_back("add"); };
    Bar->OnTabDelete = [this](QObject*, int i) { Log.push_back("delete " + std::to_string(i)); };
    Bar->OnTabMove = [this](QObject*, int a, int b) {
      Log.push_back("move " + std::to_string(a) + " " + std::to_string(b));
    };
    Host.show();
    QApplication::setActiveWindow(&Host);
  }

  /// Empty captions make every tab exactly 80 (active 90) pixels wide.
  void ClearCaptions() {
    // Every caption is emptied and then measured again in one LayoutTabs call, which gives the
    // fixed 80 and 90 widths the scroll tests count on.
    for (int i = 0; i < Bar->Tabs.size(); ++i)
      Bar->SetTabCaption(i, QString());
    Bar->LayoutTabs();
  }

  /// Right-clicks tab Index and runs the context menu item with the caption Item.
  void RunMenu(int Index, const QString& Item) {
    TTab* tab = Bar->Tabs[Index];
    Press(tab, {30, 10}, Qt::RightButton);
    Release(tab, {30, 10}, Qt::RightButton);
    ASSERT_EQ(Bar->ClickedTab, tab);
    QAction* found = nullptr;
    for (QAction* a : Bar->TabMenu->actions())
      if (a->text() == Item) found = a;
    ASSERT_NE(found, nullptr) << Item.toStdString();
    Bar->TabMenu->hide();
    found->trigger();
  }

  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (TTab* t : Bar->Tabs)
      out.push_back(t->Caption().toStdString());
    return out;
  }

  void ExpectSingleActive() const {
    for (int i = 0; i < Bar->Tabs.size(); ++i)
      EXPECT_EQ(Bar->Tabs[i]->Active(), i == Bar->ActiveIndex) << "tab " << i;
  }

  QWidget Host;
  TTabLeiste* Bar = nullptr;
  std::vector<std::string> Log;
};

using Strings = std::vector<std::string>;

// The dummy sits right of a 21-pixel left arrow, and the right arrow ends at the bar's right edge:
// 400 - 21 = 379. Separators are listed as "-".
TEST_F(SheetTabs, StartsWithOneActiveTabAndTheSevenItemMenu) {
  Build(400, 1);
  EXPECT_EQ(Captions(), Strings{"Blatt 1"});
  EXPECT_EQ(Bar->ActiveIndex, 0);
  EXPECT_EQ(Bar->Slope, 10);
  EXPECT_EQ(Bar->Dummy->geometry(), QRect(21, 0, 20, 20));
  EXPECT_EQ(Bar->RightArrow->geometry(), QRect(379, 0, 21, 20));
  EXPECT_EQ(Bar->TabColor, QColor(236, 234, 210));
  ExpectSingleActive();

  Strings items;
  for (QAction* a : Bar->TabMenu->actions())
    items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  EXPECT_EQ(items, (Strings{"Neues Blatt", "Blatt Löschen", "-", "Nach Links", "Nach Rechts", "-",
                            "Umbenennen"}));
}

TEST_F(SheetTabs, MenuCommandsOnASingleTabDoNothing) {
  Build(400, 1);
  // With a single tab, deleting and moving left or right leave the caption unchanged and fire no
  // event.
  for (const char* item : {"Blatt Löschen", "Nach Links", "Nach Rechts"}) {
    RunMenu(0, QString::fromUtf8(item));
    EXPECT_EQ(Captions(), Strings{"Blatt 1"}) << item;
  }
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Bar->ActiveIndex, 0);
}

// One menu command on a bar of three tabs, with its expected events and resulting tab set.
struct MenuCase {
  const char* Name;
  int Active;             // selected before the command
  int Clicked;            // tab the menu is opened on
  const char* Item;       // menu item
  Strings ExpectedLog;    // events after the selection
  Strings ExpectedTabs;   // captions afterwards
  int ExpectedActive;     // ActiveIndex afterwards
  const char* ActiveName; // caption of the active tab afterwards
};

// Gives every parameterised case the same fixture as the plain sheet tab tests.
class SheetTabMenu : public SheetTabs, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(SheetTabMenu, ChangesTheTabSetAndReportsIt) {
  const MenuCase& c = GetParam();
  Build(600, 3);
  Bar->SelectTab(c.Active);
  // Clears what SelectTab logged, so only the command's own events are compared.
  Log.clear();
  RunMenu(c.Clicked, QString::fromUtf8(c.Item));
  EXPECT_EQ(Log, c.ExpectedLog);
  EXPECT_EQ(Captions(), c.ExpectedTabs);
  EXPECT_EQ(Bar->ActiveIndex, c.ExpectedActive);
  EXPECT_EQ(Bar->Tabs[Bar->ActiveIndex]->Caption().toStdString(), c.ActiveName);
  ExpectSingleActive();
}

// Deleting the active tab first makes its left neighbour active, or the right one for tab 0, and
// only then reports the delete. Deleting another tab shifts ActiveIndex without a change event. A
// move reports the two swapped indices, lower first, and the active tab keeps its caption. Moves
// past either end and a new tab change neither the selection nor the order.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetTabMenu,
    ::testing::Values(
        // The handler of the change sees the neighbour active while the tab still exists.
        MenuCase{"DeleteActiveFirst",
                 0,
                 0,
                 "Blatt Löschen",
                 {"change 1", "delete 0"},
                 {"Blatt 2", "Blatt 3"},
                 0,
                 "Blatt 2"},
        MenuCase{"DeleteActiveMiddle",
                 1,
                 1,
                 "Blatt Löschen",
                 {"change 0", "delete 1"},
                 {"Blatt 1", "Blatt 3"},
                 0,
                 "Blatt 1"},
        MenuCase{"DeleteLeftOfActive",
                 2,
                 0,
                 "Blatt Löschen",
                 {"delete 0"},
                 {"Blatt 2", "Blatt 3"},
                 1,
                 "Blatt 3"},
        MenuCase{"DeleteRightOfActive",
                 0,
                 2,
                 "Blatt Löschen",
                 {"delete 2"},
                 {"Blatt 1", "Blatt 2"},
                 0,
                 "Blatt 1"},
        MenuCase{"MoveActiveLeft",
                 1,
                 1,
                 "Nach Links",
                 {"move 0 1"},
                 {"Blatt 2", "Blatt 1", "Blatt 3"},
                 0,
                 "Blatt 2"},
        MenuCase{"MoveActiveRight",
                 1,
                 1,
                 "Nach Rechts",
                 {"move 1 2"},
                 {"Blatt 1", "Blatt 3", "Blatt 2"},
                 2,
                 "Blatt 2"},
        MenuCase{"MoveLeftOntoActive",
                 0,
                 1,
                 "Nach Links",
                 {"move 0 1"},
                 {"Blatt 2", "Blatt 1", "Blatt 3"},
                 1,
                 "Blatt 1"},
        MenuCase{"MoveRightOntoActive",
                 2,
                 1,
                 "Nach Rechts",
                 {"move 1 2"},
                 {"Blatt 1", "Blatt 3", "Blatt 2"},
                 1,
                 "Blatt 3"},
        MenuCase{"MoveFirstLeft",
                 1,
                 0,
                 "Nach Links",
                 {},
                 {"Blatt 1", "Blatt 2", "Blatt 3"},
                 1,
                 "Blatt 2"},
        MenuCase{"MoveLastRight",
                 1,
                 2,
                 "Nach Rechts",
                 {},
                 {"Blatt 1", "Blatt 2", "Blatt 3"},
                 1,
                 "Blatt 2"},
        MenuCase{"NewIsNotSelected",
                 1,
                 0,
                 "Neues Blatt",
                 {"add"},
                 {"Blatt 1", "Blatt 2", "Blatt 3", "Blatt 4"},
                 1,
                 "Blatt 2"}),
    [](const auto& p) { return std::string(p.param.Name); });

// Deleting Blatt 2 leaves two tabs; the new one is numbered 2 + 1 = 3, giving two tabs named
// "Blatt 3".
TEST_F(SheetTabs, NewTabNumberIsTheCountPlusOneNotAFreeNumber) {
  Build(600, 3);
  RunMenu(1, QStringLiteral("Blatt Löschen"));
  RunMenu(0, QStringLiteral("Neues Blatt"));
  EXPECT_EQ(Captions(), (Strings{"Blatt 1", "Blatt 3", "Blatt 3"}));
}

TEST_F(SheetTabs, SelectTabIgnoresTheActiveAndInvalidIndices) {
  Build(600, 3);
  // Index 0 is the active one, and -1 and 3 are outside 0 to 2; none of them is logged.
  for (int i : {0, -1, 3})
    Bar->SelectTab(i);
  EXPECT_TRUE(Log.empty());
  Bar->SelectTab(2);
  EXPECT_EQ(Log, Strings{"change 2"});
  // PrevIndex keeps the index that was active before the change.
  EXPECT_EQ(Bar->PrevIndex, 0);
  ExpectSingleActive();
}

TEST_F(SheetTabs, CaptionAccessOutOfRange) {
  Build(600, 2);
  // Out-of-range reads give "-", and out-of-range writes are ignored.
  EXPECT_EQ(Bar->GetTabCaption(-1), "-");
  EXPECT_EQ(Bar->GetTabCaption(2), "-");
  EXPECT_EQ(Bar->GetTabCaption(1), "Blatt 2");
  Bar->SetTabCaption(2, QStringLiteral("x"));
  Bar->SetTabCaption(-1, QStringLiteral("x"));
  EXPECT_EQ(Captions(), (Strings{"Blatt 1", "Blatt 2"}));
}

// An empty caption gives the minimum of 80, and the active tab adds Slope, so 90. Sixty W
// characters are cut to the maximum of 200. Otherwise the width is 16 plus the bold caption's
// advance, kept within 80 to 200.
TEST_F(SheetTabs, WidthOfTabsFollowsTheBoldCaptionWithinLimits) {
  Build(600, 2);
  Bar->SetTabCaption(0, QString());
  Bar->SetTabCaption(1, QString());
  Bar->LayoutTabs();
  EXPECT_EQ(Bar->Tabs[0]->width(), 90); // active: 80 + Slope
  EXPECT_EQ(Bar->Tabs[1]->width(), 80);
  Bar->SetTabCaption(1, QString(60, QChar('W')));
  Bar->LayoutTabs();
  EXPECT_EQ(Bar->Tabs[1]->width(), 200);
  // Captions are measured in bold.
  const QString text = QStringLiteral("Messstelle Kessel 12");
  // Copied from the tab's own font so that only the weight differs from what the tab measures
  // with.
  QFont bold = Bar->Tabs[1]->font();
  bold.setBold(true);
  Bar->SetTabCaption(1, text);
  Bar->LayoutTabs();
  EXPECT_EQ(Bar->Tabs[1]->width(),
            std::clamp(10 + 6 + QFontMetrics(bold).horizontalAdvance(text), 80, 200));
}

// One press, move and release on tab 1, and whether it should select that tab.
struct ClickCase {
  const char* Name;
  QPoint Moved; // pointer offset between press and release
  Qt::MouseButton Button;
  bool Selects;
};

class SheetTabClick : public SheetTabs, public ::testing::WithParamInterface<ClickCase> {};

// A left click selects even after the pointer moved 10 pixels, but not after 11. Right and middle
// buttons never select. The menu that the right button opens is hidden after each case.
TEST_P(SheetTabClick, SelectsOnlyOnALeftClickWithinTenPixels) {
  const ClickCase& c = GetParam();
  Build(600, 3);
  TTab* tab = Bar->Tabs[1];
  const QPoint down(40, 8);
  Press(tab, down, c.Button);
  MoveHeld(tab, down + c.Moved, c.Button);
  Release(tab, down + c.Moved, c.Button);
  Bar->TabMenu->hide();
  EXPECT_EQ(Bar->ActiveIndex, c.Selects ? 1 : 0);
  EXPECT_EQ(Log, c.Selects ? Strings{"change 1"} : Strings{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetTabClick,
    ::testing::Values(ClickCase{"Still", {0, 0}, Qt::LeftButton, true},
                      ClickCase{"TenRight", {10, 0}, Qt::LeftButton, true},
                      ClickCase{"TenUp", {0, -10}, Qt::LeftButton, true},
                      ClickCase{"ElevenLeft", {-11, 0}, Qt::LeftButton, false},
                      ClickCase{"ElevenDown", {0, 11}, Qt::LeftButton, false},
                      ClickCase{"RightButtonOpensMenuOnly", {0, 0}, Qt::RightButton, false},
                      ClickCase{"MiddleButton", {0, 0}, Qt::MiddleButton, false}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(SheetTabs, RightClickOpensTheMenuWithoutSelecting) {
  Build(600, 3);
  TTab* tab = Bar->Tabs[2];
  Press(tab, {20, 10}, Qt::RightButton);
  Release(tab, {20, 10}, Qt::RightButton);
  // The menu is shown on release; the active tab stays 0.
  EXPECT_TRUE(Bar->TabMenu->isVisible());
  EXPECT_EQ(Bar->ClickedTab, tab);
  EXPECT_EQ(Bar->ActiveIndex, 0);
  Bar->TabMenu->hide();
}

// The edit is placed on the tab as its child and covers it, holding the current caption. Focus
// arrives asynchronously, so up to 2000 ms are allowed for it.
TEST_F(SheetTabs, RenameInPlaceSetsTheCaptionWithoutEvent) {
  Build(600, 2);
  RunMenu(1, QStringLiteral("Umbenennen"));
  QLineEdit* edit = Bar->RenameEdit;
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->parentWidget(), Bar->Tabs[1]);
  EXPECT_EQ(edit->geometry(), Bar->Tabs[1]->rect());
  EXPECT_EQ(edit->text(), "Blatt 2");
  EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000));

  edit->setText(QString(40, QChar('M')));
  // Return accepts the text, hides the edit and measures the tab again at once. Forty M characters
  // reach the 200 maximum. No event is logged.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(Bar->GetTabCaption(1), QString(40, QChar('M')));
  EXPECT_EQ(Bar->Tabs[1]->width(), 200); // re-measured at once
  EXPECT_TRUE(Log.empty());

  // An empty name is taken as it is.
  RunMenu(0, QStringLiteral("Umbenennen"));
  edit->clear();
  // Enter accepts as Return does. The empty caption is stored, and the active tab 0 goes back to
  // 90.
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_EQ(Bar->GetTabCaption(0), "");
  EXPECT_EQ(Bar->Tabs[0]->width(), 90);
}

// A press on another tab first stores the pending text on tab 0 and then selects tab 1.
TEST_F(SheetTabs, PressOnATabEndsARename) {
  Build(600, 2);
  RunMenu(0, QStringLiteral("Umbenennen"));
  Bar->RenameEdit->setText(QStringLiteral("Kessel"));
  Press(Bar->Tabs[1], {30, 10});
  Release(Bar->Tabs[1], {30, 10});
  EXPECT_FALSE(Bar->RenameEdit->isVisible());
  EXPECT_EQ(Bar->GetTabCaption(0), "Kessel");
  EXPECT_EQ(Bar->ActiveIndex, 1);
}

TEST_F(SheetTabs, DeletingTheTabBeingRenamedKeepsTheEdit) {
  Build(600, 3);
  RunMenu(2, QStringLiteral("Umbenennen"));
  QLineEdit* edit = Bar->RenameEdit;
  // DeleteTab acts on ClickedTab, so it is pointed at the tab being renamed.
  Bar->ClickedTab = Bar->Tabs[2];
  Bar->DeleteTab();
  // Flushes deferred deletions so the removed tab is really gone before the edit is inspected. The
  // edit survives because it has been moved to the bar and hidden.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(edit->parentWidget(), Bar);
  EXPECT_FALSE(edit->isVisible());
  // Renaming again moves the same edit onto the new tab.
  RunMenu(1, QStringLiteral("Umbenennen"));
  EXPECT_EQ(edit->parentWidget(), Bar->Tabs[1]);
  edit->setText(QStringLiteral("Pumpe"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(Captions(), (Strings{"Blatt 1", "Pumpe"}));
}

// Only the active tab uses TabColor; near its top right it reads the new colour, while the
// inactive tab stays silver.
TEST_F(SheetTabs, SetTabColorRepaintsTheActiveTab) {
  Build(400, 2);
  const QColor run(209, 220, 233);
  Bar->SetTabColor(run);
  EXPECT_EQ(Bar->TabColor, run);
  EXPECT_EQ(PixelAt(Bar->Tabs[0], Bar->Tabs[0]->width() - 3, 1), run);
  EXPECT_EQ(PixelAt(Bar->Tabs[1], Bar->Tabs[1]->width() - 3, 1), TabSilver);
}

// ---------------------------------------------------------------- scrolling

struct ScrollState {
  // Expected scroll position: the first and last fully shown tab, whether each arrow is active,
  // and whether the dummy is in its start state.
  int First;
  int Last;
  bool LeftActive;
  bool RightActive;
  bool AtStart;
};

// Tab Last + 1 is shown as well, because it runs on under the right arrow. Every other tab outside
// First to Last must be hidden.
void ExpectState(const TTabLeiste* Bar, const ScrollState& s, const char* step) {
  EXPECT_EQ(Bar->FirstVisible, s.First) << step;
  EXPECT_EQ(Bar->LastVisible, s.Last) << step;
  EXPECT_EQ(Bar->LeftArrow->Active(), s.LeftActive) << step;
  EXPECT_EQ(Bar->RightArrow->Active(), s.RightActive) << step;
  EXPECT_EQ(Bar->Dummy->AtStart(), s.AtStart) << step;
  // Tabs before the first and beyond the one under the right arrow are hidden.
  for (int i = 0; i < Bar->Tabs.size(); ++i)
    EXPECT_EQ(Bar->Tabs[i]->isVisible(), i >= s.First && i <= s.Last + 1) << step << " tab " << i;
}

// A left press and release at (5,5).
void Click(QWidget* W) {
  Press(W, {5, 5});
  Release(W, {5, 5});
}

// Width 400: tabs start at 41, limit 389; ten tabs of 80 (the active one 90).
TEST_F(SheetTabs, ArrowsAndDummyScrollByPages) {
  // The active tab starts Slope before 41 at x = 31. The next ones start at 31 + 90 = 121 and then
  // every 80, so tab 4 starts at 361, under the arrow.
  Build(400, 10);
  ClearCaptions();
  ExpectState(Bar, {0, 3, false, true, true}, "start");
  EXPECT_EQ(Bar->Tabs[0]->geometry(), QRect(31, 0, 90, 20));
  EXPECT_EQ(Bar->Tabs[1]->geometry(), QRect(121, 0, 80, 20));
  EXPECT_EQ(Bar->Tabs[4]->x(), 361); // runs under the right arrow

  // Right pages forward so the tab after the last shown becomes the first. From 4, the next page
  // would start at 8, but it is held back to 6 so that tabs 6 to 9 fill the last page. Left pages
  // back by four, from 6 to 2. Scrolling never changes the selection.
  Click(Bar->RightArrow);
  ExpectState(Bar, {4, 7, true, true, false}, "right 1");
  EXPECT_EQ(Bar->Tabs[4]->x(), 41);
  Click(Bar->RightArrow);
  ExpectState(Bar, {6, 9, true, false, false}, "right 2 (last page)");
  Click(Bar->RightArrow);
  ExpectState(Bar, {6, 9, true, false, false}, "right at the end");
  Click(Bar->LeftArrow);
  ExpectState(Bar, {2, 5, true, true, false}, "left");
  EXPECT_TRUE(Log.empty());

  // The dummy selects the tab just before the first shown, here 1, logs the change and scrolls so
  // that tab becomes the first.
  Click(Bar->Dummy);
  EXPECT_EQ(Log, Strings{"change 1"});
  ExpectState(Bar, {1, 4, true, true, false}, "dummy");
  EXPECT_EQ(Bar->Tabs[1]->geometry(), QRect(31, 0, 90, 20));

  Click(Bar->LeftArrow);
  ExpectState(Bar, {0, 3, false, true, true}, "left to the start");
  // With FirstVisible 0 there is no tab before it, so the dummy does not act.
  Click(Bar->Dummy); // at the start the dummy does nothing
  EXPECT_EQ(Log, Strings{"change 1"});
}

TEST_F(SheetTabs, SelectingATabBeyondTheLastShownMakesItTheLastShown) {
  Build(400, 10);
  ClearCaptions();
  // Tab 8 becomes the last shown, so tabs 5 to 8 are visible. Tab 8 is active: 41 + 3 * 80 - 10 =
  // 271, 90 wide.
  Bar->SelectTab(8);
  ExpectState(Bar, {5, 8, true, true, false}, "select 8");
  EXPECT_EQ(Bar->Tabs[8]->geometry(), QRect(271, 0, 90, 20));
  EXPECT_EQ(Bar->Tabs[7]->geometry(), QRect(201, 0, 80, 20));
}

TEST_F(SheetTabs, SelectingATabScrolledOutOnTheLeftMakesItTheFirstShown) {
  Build(400, 10);
  ClearCaptions();
  Bar->SelectTab(9);
  ASSERT_EQ(Bar->FirstVisible, 6);
  // Tab 2 lies left of FirstVisible 6, so it becomes the first shown and is drawn at 31.
  Bar->SelectTab(2);
  ExpectState(Bar, {2, 5, true, true, false}, "select 2");
  EXPECT_EQ(Bar->Tabs[2]->geometry(), QRect(31, 0, 90, 20));
}

TEST_F(SheetTabs, FirstIndexForStartAndLast) {
  Build(400, 10);
  ClearCaptions();
  struct {
    int Arg;
    int ForStart;
    int ForLast;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {4, 4, 1}, {7, 6, 4}, {9, 6, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(Bar->FirstForStart(c.Arg), c.ForStart) << c.Arg;
    EXPECT_EQ(Bar->FirstForLast(c.Arg), c.ForLast) << c.Arg;
  }
}

TEST_F(SheetTabs, ResetAfterScrollingShowsTheSingleTabAtTheLeft) {
  Build(400, 10);
  Bar->SelectTab(9);
  Click(Bar->RightArrow);
  ASSERT_GT(Bar->FirstVisible, 0);
  Log.clear();
  // Removes all but a fresh "Blatt 1" without logging any event. The deferred deletions are
  // flushed before the tab set is checked.
  Bar->ResetTabs();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Captions(), Strings{"Blatt 1"});
  ExpectState(Bar, {0, 0, false, false, true}, "reset");
  EXPECT_EQ(Bar->Tabs[0]->geometry(), QRect(31, 0, 90, 20));
  ExpectSingleActive();
}

TEST_F(SheetTabs, DeletingTheLastTabsKeepsATabShown) {
  Build(400, 10);
  ClearCaptions();
  Click(Bar->RightArrow);
  Click(Bar->RightArrow);
  ASSERT_EQ(Bar->FirstVisible, 6);
  // Each tab is removed from the end while showing 6 to 9; none is the active tab 0, so only
  // deletes are logged.
  for (int i = 9; i >= 6; --i) {
    Bar->ClickedTab = Bar->Tabs[i];
    Bar->DeleteTab();
  }
  EXPECT_EQ(Log, (Strings{"delete 9", "delete 8", "delete 7", "delete 6"}));
  // With six tabs left, the position keeps tab 5 shown as first and last, not an empty page. Left
  // then pages back to 1 to 4.
  ExpectState(Bar, {5, 5, true, false, false}, "after deleting");
  Click(Bar->LeftArrow);
  ExpectState(Bar, {1, 4, true, true, false}, "left");
}

// ---------------------------------------------------------------- painting

TEST_F(SheetTabs, ActiveTabHasASlantedEdgeCutByTheMask) {
  Build(400, 2);
  TTab* tab = Bar->Tabs[0];
  tab->SetCaption(QString());
  Bar->LayoutTabs();
  ASSERT_EQ(tab->size(), QSize(90, 20));
  // The active tab is shaped by a mask. Its left edge runs one pixel right per row from (0,0), so
  // (5,5) is on the edge, (5,6) is outside, and from x = 20 the whole bottom row belongs to the
  // tab.
  const QRegion shape = tab->mask();
  EXPECT_TRUE(shape.contains(QPoint(5, 5)));   // on the edge
  EXPECT_FALSE(shape.contains(QPoint(5, 6)));  // below it
  EXPECT_FALSE(shape.contains(QPoint(0, 19))); // lower left corner
  EXPECT_TRUE(shape.contains(QPoint(20, 19))); // right of the slant everything belongs
  EXPECT_TRUE(shape.contains(QPoint(89, 0)));

  struct {
    QPoint At;
    QColor Expected;
  } pixels[] = {{{0, 0}, TabGrey},       {{5, 5}, TabGrey},        {{1, 0}, TabLightGrey},
                {{6, 5}, TabLightGrey},  {{19, 18}, TabLightGrey}, {{20, 19}, TabGrey},
                {{60, 19}, TabGrey},     {{89, 10}, TabGrey},      {{89, 0}, TabGrey},
                {{60, 0}, Bar->TabColor}}; // open towards the sheet: no top line
  for (const auto& p : pixels)
    EXPECT_EQ(PixelAt(tab, p.At.x(), p.At.y()), p.Expected) << p.At.x() << "," << p.At.y();
}

TEST_F(SheetTabs, InactiveTabHasABevelledLowerLeftCorner) {
  Build(400, 2);
  TTab* tab = Bar->Tabs[1];
  tab->SetCaption(QString());
  Bar->LayoutTabs();
  ASSERT_EQ(tab->size(), QSize(80, 20));
  // An inactive tab has no mask. Its lower left corner is instead painted in the bar colour below
  // a bevel line from (0,10) to (10,19), with a light line above that bevel.
  EXPECT_TRUE(tab->mask().isEmpty());
  struct {
    QPoint At;
    QColor Expected;
  } pixels[] = {{{0, 10}, TabGrey},      {{5, 15}, TabGrey},    {{0, 9}, TabLightGrey},
                {{5, 14}, TabLightGrey}, {{0, 15}, TabBarGrey}, {{3, 19}, TabBarGrey},
                {{10, 19}, TabGrey},     {{79, 19}, TabGrey},   {{79, 5}, TabGrey},
                {{40, 0}, TabGrey},      {{0, 0}, TabGrey},     {{40, 10}, TabSilver}};
  for (const auto& p : pixels)
    EXPECT_EQ(PixelAt(tab, p.At.x(), p.At.y()), p.Expected) << p.At.x() << "," << p.At.y();
}

TEST_F(SheetTabs, DummyShowsTheStartOrTheEndOfAScrolledOutTab) {
  Build(400, 10);
  TTabDummy* dummy = Bar->Dummy;
  // With no tabs scrolled out on the left, the dummy shows the start state; after one page to the
  // right it shows its other picture.
  ASSERT_TRUE(dummy->AtStart());
  struct {
    QPoint At;
    QColor Expected;
  } atStart[] = {{{0, 0}, TabGrey},    {{19, 0}, TabGrey},      {{5, 5}, TabBarGrey},
                 {{15, 5}, TabGrey},   {{16, 5}, TabLightGrey}, {{17, 2}, TabSilver},
                 {{17, 8}, TabBarGrey}};
  for (const auto& p : atStart)
    EXPECT_EQ(PixelAt(dummy, p.At.x(), p.At.y()), p.Expected) << p.At.x() << "," << p.At.y();

  Click(Bar->RightArrow);
  ASSERT_FALSE(dummy->AtStart());
  struct {
    QPoint At;
    QColor Expected;
  } scrolled[] = {{{0, 0}, TabGrey}, {{19, 10}, TabGrey}, {{5, 19}, TabGrey}, {{5, 5}, TabSilver}};
  for (const auto& p : scrolled)
    EXPECT_EQ(PixelAt(dummy, p.At.x(), p.At.y()), p.Expected) << p.At.x() << "," << p.At.y();
}

TEST_F(SheetTabs, BarHasAGreyLineAlongTheTop) {
  Build(400, 1);
  const QImage img = Bar->grab().toImage();
  // Row 0 is the grey line; below it lies the bar background.
  EXPECT_EQ(QColor(img.pixel(300, 0)), TabGrey);
  EXPECT_EQ(QColor(img.pixel(300, 10)), TabBarGrey);
}

TEST(TabArrow, ShowsThePictureOfItsSideAndState) {
  // Built without a parent to test it alone. Side 0 selects the left pictures and side 1 the
  // right; the active state draws the symbol in grey 64, the inactive one in grey 160.
  TTabArrow arrow(nullptr);
  EXPECT_EQ(arrow.size(), QSize(21, 20));
  struct {
    int Side;
    bool Active;
    const char* Name;
    QColor Symbol;
  } cases[] = {{0, false, ":/images/inaktiv_links.png", Grey(160)},
               {0, true, ":/images/aktiv_links.png", Grey(64)},
               {1, true, ":/images/aktiv_rechts.png", Grey(64)},
               {1, false, ":/images/inaktiv_rechts.png", Grey(160)}};
  for (const auto& c : cases) {
    arrow.SetSide(c.Side);
    arrow.SetActive(c.Active);
    EXPECT_EQ(arrow.ImageName(), c.Name);
    const QImage img = arrow.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(0, 0)), Grey(128)) << c.Name; // border
    EXPECT_EQ(QColor(img.pixel(3, 3)), Grey(192)) << c.Name; // face
    // The bar lies next to the outer edge: left for "to the start", right for "to the end".
    EXPECT_EQ(QColor(img.pixel(c.Side == 0 ? 6 : 14, 10)), c.Symbol) << c.Name;
  }
}

} // namespace
