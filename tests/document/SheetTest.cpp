// Sheets and their backgrounds: the scaling modes, the sheet operations, and projects with several
// sheets written and read back through the real file format.
#include "DocumentFixture.h"

#include "app/uFileHandling.h"
#include "app/uSettings.h"
#include "document/uSheet.h"
#include "instruments/uPXInOut.h"
#include "instruments/uPXNumericDisp.h"
#include "widgets/uTabLeiste.h"

#include <QImage>
#include <QPointer>

namespace {

using SheetTest = DocumentTest;

/// A 400 x 200 picture: left half blue, right half red.
std::string MakePicture(const std::string& file) {
  // A fixed two-colour picture lets a single pixel's colour show which half of the source ended up
  // at that place on the sheet.
  QImage img(400, 200, QImage::Format_RGB32);
  img.fill(Qt::blue);
  for (int y = 0; y < 200; ++y)
    for (int x = 200; x < 400; ++x)
      img.setPixelColor(x, y, Qt::red);
  // The check is EXPECT rather than ASSERT because this helper returns a value. A failed save
  // marks the test as failed, and the name is still returned.
  EXPECT_TRUE(img.save(QString::fromStdString(file)));
  return file;
}

// The source picture is 400 x 200. Mode 0 uses the given width and height. Mode 1 keeps width 800
// and derives height 800 * 200 / 400 = 400. Mode 2 keeps height 100 and derives width 100 * 400 /
// 200 = 200. Mode 3 ignores both values and keeps 400 x 200.
TEST_F(SheetTest, PictureIsScaledByMode) {
  struct Case {
    int mode, width, height;
    QSize drawn, shown;
  };
  const Case cases[] = {
      {0, 300, 90, {300, 90}, {300, 90}},   // stretch
      {1, 800, 90, {800, 400}, {800, 400}}, // fixWidth
      {2, 300, 100, {200, 100}, {200, 100}},
      {3, 300, 90, {400, 200}, {400, 200}}, // orig
  };
  TSheetBckgnd& bg = *CurrentSheet->Background;
  bg.SetPicFile(MakePicture(Temp("bild.png")));
  for (const Case& c : cases) {
    // The mode, width and height are set one after another, and after all three the drawn size,
    // the scaled picture and the shown size must agree.
    bg.SetPicMode(c.mode);
    bg.SetPicWidth(c.width);
    bg.SetPicHeight(c.height);
    EXPECT_EQ(QSize(bg.DrawWidth, bg.DrawHeight), c.drawn) << "mode " << c.mode;
    EXPECT_EQ(bg.ScaledPicture.size(), c.drawn) << "mode " << c.mode;
    EXPECT_EQ(QSize(bg.ShownWidth(), bg.ShownHeight()), c.shown) << "mode " << c.mode;
  }
  // An out-of-range width is refused, so PicWidth keeps 300, the width the last case set.
  bg.SetPicWidth(9001);
  EXPECT_EQ(bg.PicWidth, 300);

  // A file that cannot be loaded clears the previous picture as well, not only the new one.
  bg.SetPicFile(Temp("fehlt.png"));
  EXPECT_FALSE(bg.Picture);
  EXPECT_TRUE(bg.ScaledPicture.isNull()) << "a file that cannot be loaded leaves no picture";
}

TEST_F(SheetTest, SheetPaintsColourAndSqueezesThePicture) {
  TSheetBckgnd& bg = *CurrentSheet->Background;
  bg.SetRunColor(0x0000FF00); // green
  bg.SetPicFile(MakePicture(Temp("bild.png")));
  bg.SetPicMode(1);
  // Cropping would show blue at (390, 290), because the left half of a 2000-wide picture is blue
  // up to x = 1000. Red there means the whole picture is scaled to fit the 400 x 300 sheet.
  bg.SetPicWidth(2000); // drawn 2000 x 1000, larger than the sheet
  CurrentSheet->resize(400, 300);
  const QImage img = CurrentSheet->grab().toImage();
  img.save(QString::fromStdString(Temp("sheet.png")));
  EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(390, 290), QColor(Qt::red)) << "the picture is squeezed into view";

  // At (300, 250) the point lies below the 200-pixel-high picture, so the run colour shows there.
  bg.SetPicMode(3); // 400 x 200 at the top left, colour below
  const QImage orig = CurrentSheet->grab().toImage();
  EXPECT_EQ(orig.pixelColor(300, 250), QColor(0, 255, 0));
}

TEST_F(SheetTest, FactoryFillsTheFirstSheetThenAddsSheets) {
  // While FirstSheetFree is set, SheetFactory hands out the existing first sheet instead of making
  // a new one, then clears the flag.
  ASSERT_TRUE(FirstSheetFree);
  TSheet* first = CurrentSheet;
  EXPECT_EQ(SheetFactory(), first);
  EXPECT_FALSE(FirstSheetFree);
  // A newly made sheet becomes current and visible, and the sheet before it is hidden.
  TSheet* second = SheetFactory();
  EXPECT_NE(second, first);
  EXPECT_EQ(CurrentSheet, second);
  EXPECT_TRUE(second->isVisible());
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(AddElement<TPXNumericDisp>("sichtbar", "")->isVisible())
      << "new instruments show at once";
  // The sheet is 21 pixels shorter than the RunSheet form: 600 gives 579, and after the resize
  // below, 500 gives 479.
  EXPECT_EQ(second->geometry(), QRect(0, 0, 800, 600 - 21));

  RunSheet->resize(700, 500);
  EXPECT_EQ(second->geometry(), QRect(0, 0, 700, 500 - 21)) << "sheets follow the form";
  RunSheet->resize(800, 600);

  // QPointer turns null when its object is deleted. That lets the test check that deleting the
  // sheet also removes the element and its sub-element.
  auto* e = AddElement<TPXInOut>("auf zwei", "#1");
  QPointer<TPXElement> out = e->OutElement;
  QPointer<TPXInOut> element = e;
  // After the move, index 0 holds the second sheet, so SheetChange(1) selects the first sheet.
  // SheetDelete(0) then deletes the second sheet, which is the one that holds the element.
  MoveSheet(1, 0);
  EXPECT_EQ(SheetList[0], second);
  SheetChange(1);
  EXPECT_EQ(CurrentSheet, first);
  SheetDelete(0);
  EXPECT_TRUE(element.isNull());
  EXPECT_TRUE(out.isNull());
  EXPECT_EQ(SheetList.Count(), 1);
}

TEST_F(SheetTest, TabBarEventsDriveTheSheets) {
  SheetFactory();
  TSheet* second = SheetFactory();
  AddElement<TPXNumericDisp>("auf zwei", "#1");
  TSheet* third = SheetFactory();
  EXPECT_EQ(SheetTabBar->Tabs.size(), 3);
  SetSheetName(2, "Drei");
  EXPECT_EQ(SheetTabBar->GetTabCaption(2), "Drei") << "the name is the tab's caption";

  // Setting ClickedTab copies what a click on a tab would do. Moving tab 2 left puts the third
  // sheet at index 1 and makes it current.
  SheetTabBar->ClickedTab = SheetTabBar->Tabs[2];
  SheetTabBar->MoveTabLeft();
  EXPECT_EQ(SheetList[1], third);
  EXPECT_EQ(CurrentSheet, third);

  SheetTabBar->SelectTab(2);
  EXPECT_EQ(CurrentSheet, second);
  SheetTabBar->ClickedTab = SheetTabBar->Tabs[2];
  // Tab 2 is now the second sheet. Deleting it leaves the third sheet at index 1 as the current
  // sheet, shown and still named "Drei".
  SheetTabBar->DeleteTab(); // the active tab: its neighbour becomes current first
  ASSERT_EQ(SheetList.Count(), 2);
  EXPECT_EQ(CurrentSheet, third);
  EXPECT_FALSE(CurrentSheet->isHidden());
  EXPECT_EQ(SheetName(1), "Drei");
}

TEST_F(SheetTest, ElementsBeyondTheSheetCanBeScrolledTo) {
  auto* e = AddElement<TPXNumericDisp>("weit", ""); // 200 x 50
  e->SetLeft(1500);
  e->SetTop(900);
  // The client area grows to reach the element's right and bottom edges: 1500 + 200 = 1700 wide
  // and 900 + 50 = 950 high.
  EXPECT_GE(CurrentSheet->Client()->width(), 1700);
  EXPECT_GE(CurrentSheet->Client()->height(), 950);
}

TEST_F(SheetTest, TwoSheetsRoundTripThroughTheFile) {
  const std::string picture = MakePicture(Temp("hintergrund.png"));
  // The state is saved as false and set back to true before reopening, which proves that reading
  // the file restores it.
  ShowCompileState = false;
  TSheet* first = SheetFactory();
  SetSheetName(0, "Übersicht");
  first->Background->SetRunColor(0x00112233);
  first->Background->SetPicFile(picture);
  first->Background->SetPicMode(2);
  first->Background->SetPicHeight(100);
  // Quotes inside the denom check that names are escaped on writing and unescaped on reading.
  auto* a = AddElement<TPXInOut>("Druck \"innen\"", "#5*2+1");
  a->SetOutSource("#6");
  a->SetLeft(24);
  a->SetTop(16);
  TSheet* second = SheetFactory();
  SetSheetName(1, "Halle 2");
  second->Background->SetEditColor(0x00445566);
  AddElement<TPXNumericDisp>("Temperatur", "max(#1;#2)")->SetBackColor(0x80000005);

  const std::string file = Temp("zwei.pexa");
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(file));
  const std::string written = ReadFile(file);
  // The picture lies beside the project: it is named relative to it.
  EXPECT_EQ(
      written.rfind("PXGENERAL\nshowCompileState false\nconsoleActive true\nautoReconnect false\n"
                    "staleAfter 0\nPXSHEET\n"
                    "name \"Übersicht\"\npicFile \"hintergrund.png\"\npicMode fixHeight\n",
                    0),
      0u)
      << written;

  ShowCompileState = true;
  // The project is emptied to one sheet first, so reading must create the second sheet itself.
  FileHandling->NewProject();
  ASSERT_EQ(SheetList.Count(), 1);
  ASSERT_TRUE(FileHandling->OpenProjectFile(file));
  EXPECT_FALSE(ShowCompileState);
  ASSERT_EQ(SheetList.Count(), 2);
  EXPECT_EQ(CurrentSheet, SheetList[0]) << "opening selects the first sheet";
  EXPECT_EQ(SheetName(0), "Übersicht");
  EXPECT_EQ(SheetName(1), "Halle 2");
  const TSheetBckgnd& bg = *SheetList[0]->Background;
  EXPECT_EQ(bg.RunColor, 0x00112233);
  // Mode 2 with height 100 on the 400 x 200 picture derives width 200.
  EXPECT_EQ(QSize(bg.DrawWidth, bg.DrawHeight), QSize(200, 100));
  EXPECT_EQ(SheetList[1]->Background->EditColor, 0x00445566);
  ASSERT_EQ(SheetList[0]->Elements.Count(), 2);
  ASSERT_EQ(SheetList[1]->Elements.Count(), 1);
  auto* ra = dynamic_cast<TPXInOut*>(SheetList[0]->Elements[0]);
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra->Denom, "Druck \"innen\"");
  EXPECT_EQ(ra->OutElement->RuleText, "#6");
  EXPECT_EQ(ra->pos(), QPoint(24, 16));
  auto* rb = dynamic_cast<TPXNumericDisp*>(SheetList[1]->Elements[0]);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->RuleText, "max(#1;#2)");
  // 0x80000005 does not fit a signed 32-bit positive value, so the expected value is cast to the
  // getter's int32_t type.
  EXPECT_EQ(rb->GetBackColor(), static_cast<int32_t>(0x80000005));

  const std::string again = Temp("zwei-again.pexa");
  ASSERT_TRUE(FileHandling->SaveProjectAsFile(again));
  // Writing the read-back project again must give the same bytes, so nothing is lost or reordered
  // on the way through.
  EXPECT_EQ(ReadFile(again), written) << "a project reads back identical";
}

TEST_F(SheetTest, SheetRecordAloneFillsTheFirstSheet) {
  const std::string file = Temp("nur-blatt.pexa");
  std::FILE* f = std::fopen(file.c_str(), "w");
  // The file holds only a sheet record with no general record. It fills the existing sheet instead
  // of adding one.
  std::fputs("PXSHEET\nbckColor $000000FF\n", f);
  std::fclose(f);
  ASSERT_TRUE(FileHandling->OpenProjectFile(file));
  ASSERT_EQ(SheetList.Count(), 1);
  // bckColor sets RunColor, and EditColor keeps 0x00D2EAEC because the file does not set it.
  EXPECT_EQ(CurrentSheet->Background->RunColor, 0x000000FF);
  EXPECT_EQ(CurrentSheet->Background->EditColor, 0x00D2EAEC);
}

} // namespace
