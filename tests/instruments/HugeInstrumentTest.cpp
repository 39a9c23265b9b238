// Instruments of the largest size an element may have: their drawing buffers hold only the part
// that is shown, and that part looks exactly as when the whole drawing is kept.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "document/uSheet.h"
#include "instruments/uChartPlot.h"
#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXSwitch.h"
#include "instruments/uPXTimeChart.h"
#include "widgets/uCachedFace.h"

#include <QApplication>
#include <QScrollBar>

namespace {

/// The sheet's visible area as the screen shows it.
QImage Shown() {
  QApplication::processEvents();
  return CurrentSheet->viewport()->grab().toImage();
}

/// Scrolls the sheet so that its visible area starts at (x, y).
void ScrollTo(int x, int y) {
  CurrentSheet->horizontalScrollBar()->setValue(x);
  CurrentSheet->verticalScrollBar()->setValue(y);
  QApplication::processEvents();
}

/// Bytes of 32-bit pixels over the sheet's visible area.
qint64 ScreenBytes() {
  const QSize s = CurrentSheet->viewport()->size();
  return qint64(s.width()) * s.height() * 4;
}

} // namespace

class HugeInstrumentTest : public InstrumentTest {
protected:
  void TearDown() override {
    ScrollTo(0, 0);
    InstrumentTest::TearDown();
  }
};

// A 5000 x 5000 analog display keeps face and canvas for what the sheet shows of it, not
// 2 x 100 MB; scrolled to its needle it shows what the whole drawing shows there.
TEST_F(HugeInstrumentTest, AnalogDisplayBuffersTheShownPartAndDrawsItAsTheWhole) {
  auto* a = Add<TPXAnalogDisp>();
  a->SetWidth(5000);
  a->SetHeight(5000);
  a->SetThickness(9);
  a->Control->SetInFraction(0.77); // the needle near x = 3350
  ScrollTo(3000, 2000);
  const QImage part = Shown();
  EXPECT_LE(a->Control->BufferBytes(), 2 * ScreenBytes());
  {
    const TSwapGuard<qint64> whole(TCachedFace::WholePixels, qint64(1) << 40);
    a->Control->InvalidateFace();
    EXPECT_EQ(Shown(), part) << "the part drawn alone looks as the whole drawing there";
    EXPECT_GT(a->Control->BufferBytes(), qint64(150) << 20);
  }
  a->Control->InvalidateFace();
  Shown();
  EXPECT_LE(a->Control->BufferBytes(), 2 * ScreenBytes()) << "and back to the part";
}

// The same for a 5000 x 5000 time chart: its plot buffers what is shown.
TEST_F(HugeInstrumentTest, TimeChartBuffersTheShownPartAndDrawsItAsTheWhole) {
  auto* c = Add<TPXTimeChart>();
  c->SetWidth(5000);
  c->SetHeight(5000);
  for (int k = 1; k <= 80; ++k)
    c->TakeSample(k * 250);
  Terminal->RefreshTick();
  ScrollTo(300, 4400); // the left axis and the bottom axis meet here
  auto* plot = static_cast<TChartPlot*>(c->Chart);
  c->Chart->replot();
  const QImage part = Shown();
  const QSize buffered = plot->BufferedPart().size();
  EXPECT_LE(qint64(buffered.width()) * buffered.height() * 4, ScreenBytes());
  {
    const TSwapGuard<qint64> whole(TCachedFace::WholePixels, qint64(1) << 40);
    c->Chart->replot();
    EXPECT_EQ(plot->BufferedPart(), plot->rect());
    EXPECT_EQ(Shown(), part);
  }
  ScrollTo(2500, 2500); // a part not buffered yet is drawn when it comes into view
  const QImage middle = Shown();
  EXPECT_TRUE(plot->BufferedPart().contains(
      plot->mapFrom(CurrentSheet->viewport(), CurrentSheet->viewport()->rect().center())));
  {
    const TSwapGuard<qint64> whole(TCachedFace::WholePixels, qint64(1) << 40);
    c->Chart->replot();
    EXPECT_EQ(Shown(), middle);
  }
}

// A 5000 x 5000 switch bar: its first switch keeps each face, pressed and released, for what
// is shown of it, and that part looks as the whole face there.
TEST_F(HugeInstrumentTest, SwitchBuffersTheShownPartOfEachFace) {
  auto* s = Add<TPXSwitch>();
  s->SetWidth(5000);
  s->SetHeight(5000);
  TSwitch* first = s->Switches[0];
  const QPoint caption = first->mapTo(s, first->rect().center());
  ScrollTo(s->x() + caption.x() - 100, s->y() + caption.y() - 100);
  QImage parts[2];
  for (const bool pressed : {true, false}) {
    first->SetPressed(pressed);
    parts[pressed] = Shown();
  }
  EXPECT_LE(first->BufferBytes(), 2 * ScreenBytes()) << "a screenful for each face";
  const TSwapGuard<qint64> whole(TCachedFace::WholePixels, qint64(1) << 40);
  const std::string text = first->Caption();
  first->SetCaption(text + "x"); // both faces are painted again, now whole
  first->SetCaption(text);
  for (const bool pressed : {true, false}) {
    first->SetPressed(pressed);
    EXPECT_EQ(Shown(), parts[pressed]) << (pressed ? "pressed" : "released");
  }
  EXPECT_GT(first->BufferBytes(), qint64(64) << 20);
}
