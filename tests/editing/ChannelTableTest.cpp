// Channel list: sections from the compiled rules, order, layout, hover and selection.
#include "EditFixture.h"

#include "editing/uChannelTable.h"
#include "protocol/uLists.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace {
// The row labels are read in list order, so the comparisons check both the contents and the sort
// order.
std::vector<std::string> Captions(const TChSetList& list) {
  std::vector<std::string> out;
  for (const TChannelSet* row : list.Sets)
    out.push_back(row->LblChannel->text().toStdString());
  return out;
}
// The y positions of the rows, in list order, are used to check how the rows are stacked.
std::vector<int> Tops(const TChSetList& list) {
  std::vector<int> out;
  for (const TChannelSet* row : list.Sets)
    out.push_back(row->y());
  return out;
}
} // namespace

TEST_F(EditTest, EmptyProjectShowsBothHeadings) {
  ChannelTable->ShowChannelList();
  EXPECT_TRUE(PanelChannelArea->isVisible());
  // With no rows, the output heading sits 27 pixels below the input heading.
  EXPECT_EQ(ChannelTable->InputTitle->y(), 0);
  EXPECT_EQ(ChannelTable->OutputTitle->y(), 27);
  EXPECT_EQ(ChannelTable->InputTitle->LblTitel->text(), "Verwendete Eingangskanäle");
  EXPECT_EQ(ChannelTable->OutputTitle->LblTitel->text(), "Verwendete Ausgangskanäle");
  EXPECT_TRUE(ChannelTable->InputSets.Sets.empty());
}

TEST_F(EditTest, RowsAreSortedStackedAndOnlyFromCompiledRules) {
  Add(10, 10, "#12+#3");
  Add(100, 10, "#7");
  // A rule that fails to compile adds no channel, so #8 never appears in the list.
  Add(200, 10, "#8+("); // does not compile: no channel
  Add(300, 10, "#0")->OutElement->SetSource("#20");
  ChannelTable->ShowChannelList();
  // "#12" comes after "#7", so the rows are sorted by channel number and not as text. Channel #20
  // comes from the sub-element's source.
  EXPECT_EQ(Captions(ChannelTable->InputSets), (std::vector<std::string>{"#0", "#3", "#7", "#12"}));
  // Rows are 26 pixels apart, starting just under the heading. The last input row is at 104 and is
  // 25 high, so the output heading sits at 104 + 25 + 2 = 131 and its first row one row further
  // down at 157.
  EXPECT_EQ(Tops(ChannelTable->InputSets), (std::vector<int>{26, 52, 78, 104}));
  EXPECT_EQ(ChannelTable->OutputTitle->y(), 104 + 25 + 2);
  EXPECT_EQ(Captions(ChannelTable->OutputSets), (std::vector<std::string>{"#20"}));
  EXPECT_EQ(Tops(ChannelTable->OutputSets), (std::vector<int>{104 + 25 + 28}));
  QImage shot = PanelChannelArea->grab().toImage();
  // A picture to look at only when asked for: PEXARO_SCREENSHOT_DIR names the folder.
  if (const QByteArray dir = qgetenv("PEXARO_SCREENSHOT_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("pexaro-channels.png")));
}

TEST_F(EditTest, ClickingARowMarksItsReadersOrTheOwnerOfItsWriter) {
  TEditElement* a = Add(10, 10, "#5");
  TEditElement* b = Add(100, 10, "#5*2");
  TEditElement* c = Add(200, 10, "#6");
  c->OutElement->SetSource("#9");
  ChannelTable->ShowChannelList();
  ASSERT_EQ(Captions(ChannelTable->InputSets), (std::vector<std::string>{"#5", "#6"}));
  TChannelSet* five = ChannelTable->InputSets.Sets[0];
  QTest::mouseClick(five->LblChannel, Qt::LeftButton);
  EXPECT_EQ(ChannelTable->SelectedSet, five);
  // A click on an input row marks every instrument whose rule reads that channel, here a and b.
  EXPECT_EQ(Marked, (std::vector<TEditComp*>{Overlay(a), Overlay(b)}));
  EXPECT_EQ(five->palette().color(QPalette::Window), QColor(0xAA, 0xC7, 0xFB));

  TChannelSet* nine = ChannelTable->OutputSets.Sets[0];
  // An output row marks the instrument that owns the writing sub-element, not the sub-element. The
  // previous row goes back to its plain grey.
  QTest::mouseClick(nine, Qt::LeftButton);
  EXPECT_EQ(Marked, (std::vector<TEditComp*>{Overlay(c)})) << "the whole instrument";
  EXPECT_EQ(five->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));

  // Hovering turns a plain row light blue, while a selected row keeps its stronger selection
  // colour.
  ChannelTable->SetMouseEnter(five);
  EXPECT_EQ(five->palette().color(QPalette::Window), QColor(0xE7, 0xEF, 0xFE));
  ChannelTable->SetMouseLeave(five);
  ChannelTable->SetMouseEnter(nine);
  EXPECT_EQ(nine->palette().color(QPalette::Window), QColor(0xAA, 0xC7, 0xFB))
      << "the selected row keeps its colour";

  ChannelTable->ShowChannelList();
  EXPECT_EQ(ChannelTable->SelectedSet, nullptr) << "rebuilt, nothing selected";
}
