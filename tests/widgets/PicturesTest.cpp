// The program's pictures: every resource name the windows load exists with its size and is
// drawn on the colour its button leaves out.
#include <QImage>
#include <gtest/gtest.h>

#include "widgets/uWidgetCommon.h"

namespace {

// One expected picture: its resource name, its exact pixel size and the colour of its corner
// pixel.
struct PictureCase {
  const char* Name;
  QSize Size;
  QColor Key; // colour of the corner pixel, the one the button makes transparent
};

// Resources must be set up before any ":/images/..." path can be loaded.
TEST(Pictures, EveryResourceHasItsSizeAndKeyColour) {
  InitImageResources();
  // Three key colours: silver for most buttons, 239 grey for the large pictures and 221 grey for
  // the glyphs. The four arrow pictures use 128 grey.
  const QColor silver(192, 192, 192);
  const QColor large(239, 239, 239);
  const QColor glyph(221, 221, 221);
  const PictureCase cases[] = {
      {"IconButton1", {54, 54}, silver},
      {"IconButton2", {54, 54}, silver},
      {"IconButton3", {54, 54}, silver},
      {"IconButton4", {54, 54}, silver},
      {"IconButton5", {27, 27}, silver},
      {"ButtonFWConnect", {54, 54}, silver},
      {"ButtonFWDisconnect", {54, 54}, silver},
      {"ButtonStopFullWindow", {54, 54}, silver},
      {"ButtonFSConnect", {54, 54}, silver},
      {"ButtonFSDisconnect", {54, 54}, silver},
      {"ButtonStopFullScreen", {54, 54}, silver},
      {"ButtonFSClose", {54, 54}, silver},
      {"ButtonConnect", {24, 24}, silver},
      {"ButtonConnect2", {24, 24}, silver},
      {"ButtonConnect3", {24, 24}, silver},
      {"ButtonDisconnect", {24, 24}, silver},
      {"ButtonDisconnect2", {24, 24}, silver},
      {"ButtonDisconnect3", {24, 24}, silver},
      {"ButtonValReset", {24, 24}, silver},
      {"ButtonFullWindow", {24, 24}, silver},
      {"ButtonFullScreen", {24, 24}, silver},
      {"RibbonButton1", {24, 24}, silver},
      {"RibbonButton2", {24, 24}, silver},
      {"RibbonButton3", {24, 24}, silver},
      {"RibbonButton4", {24, 24}, silver},
      {"RibbonButton5", {24, 24}, silver},
      {"RibbonButton6", {24, 24}, silver},
      {"ButtonKanalliste", {24, 24}, silver},
      {"ButtonHintergrund", {24, 24}, silver},
      {"ButtonClear", {24, 24}, silver},
      {"ButtonClear1", {24, 24}, silver},
      {"ButtonTest", {24, 24}, silver},
      {"ButtonDelete", {37, 24}, large},
      {"BitBtnEntf", {37, 24}, large},
      {"BitBtnCom", {80, 22}, large},
      {"BitBtnUDP", {80, 22}, large},
      {"eingang", {32, 32}, glyph},
      {"ausgang4", {32, 32}, glyph},
      {"BitBtnRecvSimu", {32, 32}, glyph},
      {"BitBtnSendSimu", {32, 32}, glyph},
      {"forward", {20, 28}, silver},
      {"recorder", {24, 20}, silver},
      {"aktiv_links", {21, 20}, QColor(128, 128, 128)},
      {"inaktiv_links", {21, 20}, QColor(128, 128, 128)},
      {"aktiv_rechts", {21, 20}, QColor(128, 128, 128)},
      {"inaktiv_rechts", {21, 20}, QColor(128, 128, 128)},
  };
  for (const PictureCase& c : cases) {
    const QImage img(QStringLiteral(":/images/%1.png").arg(QLatin1String(c.Name)));
    // ASSERT stops the test at the first picture that fails to load, because the size and pixel
    // reads below would mean nothing on a null image.
    ASSERT_FALSE(img.isNull()) << c.Name;
    EXPECT_EQ(img.size(), c.Size) << c.Name;
    EXPECT_EQ(QColor(img.pixel(0, 0)), c.Key) << c.Name;
    // Something is drawn on the key colour.
    bool drawn = false;
    // Both loops stop at the first pixel that is neither the key nor silver. Silver is excluded
    // for every picture, so a silver pattern on another key does not count as drawn content.
    for (int y = 0; y < img.height() && !drawn; ++y)
      for (int x = 0; x < img.width() && !drawn; ++x)
        drawn =
            QColor(img.pixel(x, y)) != c.Key && QColor(img.pixel(x, y)) != QColor(192, 192, 192);
    EXPECT_TRUE(drawn) << c.Name;
  }
}

} // namespace
