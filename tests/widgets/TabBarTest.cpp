// Page tab bar: arranging, switching by call and by mouse, and the rendered tab images.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "widgets/uTabBar.h"

namespace {

// Outline and bottom-line colour of the page tab bar.
const QColor LineGrey(143, 143, 143);

/// The five page tabs as start-up builds them: 100 pixels each, bar 30 high, silver.
class PageTabs : public ::testing::Test {
protected:
  // A 545x30 bar at x = 120 holding five tabs of 100 pixels each. The font is fixed so the caption
  // position does not vary.
  void SetUp() override {
    Host.resize(800, 120);
    Host.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    Bar = new TTabBar(&Host, 5);
    Bar->setGeometry(120, 0, 545, 30);
    const char* captions[] = {"Ausführen", "Bearbeiten", "Konsole", "Terminal", "Schnittstelle"};
    for (int i = 0; i < 5; ++i) {
      Bar->TabCaptions[i] = QString::fromUtf8(captions[i]);
      Bar->TabWidths[i] = 100;
    }
    // ArrangeTabs runs after captions and widths are filled in, because the tab elements take
    // their Caption from TabCaptions, as ArrangeTabsPlacesTabsOnePixelApart checks.
    Bar->ArrangeTabs();
    // Records ActiveIndex at the moment of the event, so Changes lists each newly active page in
    // order.
    Bar->OnTabChange = [this](QObject* s) {
      EXPECT_EQ(s, Bar);
      Changes.push_back(Bar->ActiveIndex);
    };
    Host.show();
  }

  // The active element is 2 pixels wider on each side (x - 2, width 104) and fills the full 30
  // height. Inactive ones start at y = 4 and are 26 high, so their bottom edge matches the active
  // one's.
  void ExpectActive(int Index) {
    EXPECT_EQ(Bar->ActiveIndex, Index);
    for (int i = 0; i < 5; ++i) {
      TTabElement* e = Bar->TabElements[i];
      const int x = Bar->TabPositions[i];
      EXPECT_EQ(e->Active(), i == Index) << i;
      EXPECT_EQ(e->geometry(), i == Index ? QRect(x - 2, 0, 104, 30) : QRect(x, 4, 100, 26)) << i;
      EXPECT_TRUE(e->isVisible()) << i;
    }
  }

  QWidget Host;
  TTabBar* Bar = nullptr;
  std::vector<int> Changes;
};

TEST_F(PageTabs, ArrangeTabsPlacesTabsOnePixelApart) {
  // Each position is the previous one plus 101, that is a width of 100 plus a gap of 1, starting
  // at 2.
  EXPECT_EQ(Bar->TabPositions, (QVector<int>{2, 103, 204, 305, 406}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Bar->TabElements[i]->Index, i);
    EXPECT_EQ(Bar->TabElements[i]->Caption, Bar->TabCaptions[i]);
  }
  ExpectActive(0);
}

TEST_F(PageTabs, SetActiveTabIgnoresTheCurrentAndInvalidIndices) {
  // Index 0 is already active, and 5 and -1 lie outside 0 to 4; none of them fires OnTabChange.
  for (int i : {0, 5, -1})
    Bar->SetActiveTab(i);
  EXPECT_TRUE(Changes.empty());
  ExpectActive(0);
  Bar->SetActiveTab(4);
  Bar->SetActiveTab(1);
  EXPECT_EQ(Changes, (std::vector<int>{4, 1}));
  ExpectActive(1);
}

// The cases run one after another on one bar. The second case presses the already active tab 1 and
// adds nothing. Right and middle buttons switch pages as well, so page 0 is active at the end.
TEST_F(PageTabs, AnyButtonOnAnInactiveTabSwitchesThePage) {
  struct {
    int Tab;
    Qt::MouseButton Button;
    std::vector<int> Expected;
  } cases[] = {{1, Qt::LeftButton, {1}},
               {1, Qt::LeftButton, {1}}, // the active tab: nothing
               {3, Qt::RightButton, {1, 3}},
               {0, Qt::MiddleButton, {1, 3, 0}}};
  for (const auto& c : cases) {
    Press(Bar->TabElements[c.Tab], {50, 10}, c.Button);
    Release(Bar->TabElements[c.Tab], {50, 10}, c.Button);
    EXPECT_EQ(Changes, c.Expected) << c.Tab;
  }
  ExpectActive(0);
}

TEST_F(PageTabs, InactiveTabFadesFromWhiteToGrey) {
  const QImage img = Bar->TabElements[2]->InactiveImage;
  ASSERT_EQ(img.size(), QSize(100, 26));
  // h = 26: rows 2..10 from 245 in steps of 3, rows 11..24 from 220 to 205.
  struct {
    int Row;
    int Level;
  } rows[] = {{1, 255}, {2, 245}, {3, 242}, {10, 221}, {11, 220}, {12, 219}, {17, 214}, {24, 205}};
  for (const auto& r : rows) {
    // Each row is checked near both ends (x = 3 and x = 98), so the fade must cover the whole
    // width inside the outline.
    EXPECT_EQ(QColor(img.pixel(3, r.Row)), Grey(r.Level)) << r.Row;
    EXPECT_EQ(QColor(img.pixel(98, r.Row)), Grey(r.Level)) << r.Row;
  }
  for (QPoint border : {QPoint(0, 12), QPoint(99, 12), QPoint(50, 0), QPoint(50, 25)})
    EXPECT_EQ(QColor(img.pixel(border)), LineGrey) << border.x() << "," << border.y();
}

// 104x30 with an outline on the left, right and top, but white on bottom row 29, so the active tab
// joins the page below.
TEST_F(PageTabs, ActiveTabIsOpenAtTheBottom) {
  const QImage img = Bar->TabElements[0]->ActiveImage;
  ASSERT_EQ(img.size(), QSize(104, 30));
  EXPECT_EQ(QColor(img.pixel(0, 15)), LineGrey);
  EXPECT_EQ(QColor(img.pixel(103, 15)), LineGrey);
  EXPECT_EQ(QColor(img.pixel(50, 0)), LineGrey);
  EXPECT_EQ(QColor(img.pixel(50, 29)), QColor(Qt::white));
  EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(Qt::white));
}

// The last tab ends at 406 + 100 = 506, so x = 530 shows the bar colour. Tab 1 spans 103 to 202,
// so x = 203 is the one-pixel gap before tab 2.
TEST_F(PageTabs, BackgroundIsTheBarColourWithALineAlongTheBottom) {
  const QImage img = Bar->grab().toImage();
  EXPECT_EQ(QColor(img.pixel(530, 10)), Grey(192));
  EXPECT_EQ(QColor(img.pixel(530, 29)), LineGrey);
  // Between two inactive tabs the background shows; the active tab covers its gap.
  EXPECT_EQ(QColor(img.pixel(203, 15)), Grey(192));
  // The active tab 0 spans 0 to 103, so its outline appears at both ends and covers the gap at
  // 103.
  EXPECT_EQ(QColor(img.pixel(0, 15)), LineGrey);
  EXPECT_EQ(QColor(img.pixel(103, 15)), LineGrey);

  Bar->SetColor(QColor(200, 100, 50));
  Bar->resize(500, 30);
  // After the colour change and a resize to 500, the strip right of the tabs shows the new colour.
  EXPECT_EQ(QColor(Bar->grab().toImage().pixel(480, 2)), QColor(200, 100, 50));
}

TEST_F(PageTabs, CaptionIsCentredInTheTab) {
  // Text pixels lie inside the tab and are balanced around its centre.
  const QImage img = Bar->TabElements[1]->InactiveImage;
  int left = img.width();
  int right = -1;
  // Dark pixels (grey level under 150) are searched for inside the one-pixel outline; the middle
  // of their span must be within 3 of 50.
  for (int y = 1; y < img.height() - 1; ++y)
    for (int x = 1; x < img.width() - 1; ++x)
      if (qGray(img.pixel(x, y)) < 150) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GT(right, left);
  EXPECT_LE(std::abs((left + right) / 2 - 50), 3);
}

} // namespace
