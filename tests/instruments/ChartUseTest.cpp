// What a user does with a running chart: ticks that divide the window into the intervals asked
// for, pausing and going back to the live window from the context menu, exporting the curves
// as a table, saving the chart as a picture, reading values under the mouse and measuring
// between two points, and the multi time chart's legend.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "instruments/uChartExport.h"
#include "instruments/uChartMenu.h"
#include "instruments/uChartReadout.h"
#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXTimeChart.h"
#include "protocol/uCompile.h"
#include "protocol/uLists.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

void Refresh() {
  Terminal->RefreshTick();
}

/// Points (t, f(t)) appended to curve c at the times given, as the refresh appends samples.
void AppendPoints(TPXChart* chart, int c, const std::vector<QCPGraphData>& points) {
  chart->History[c]->Append(points.data(), static_cast<qsizetype>(points.size()));
}

/// The tick positions of an axis as last drawn.
std::vector<double> Ticks(QCPAxis* axis) {
  axis->parentPlot()->replot();
  const QVector<double> ticks = axis->tickVector();
  return {ticks.begin(), ticks.end()};
}

void Mouse(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(x, y);
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                : button == Qt::NoButton           ? Qt::NoButton
                                                                   : Qt::MouseButtons(button);
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, modifiers);
  QApplication::sendEvent(w, &e);
}

QAction* MenuItem(QMenu* menu, const char* name) {
  return menu ? menu->findChild<QAction*>(QLatin1String(name)) : nullptr;
}

double ParsedNumber(const QString& text) {
  // "t = 5,20 s", "Δ = -1,5": the number after "= ".
  const QString number = text.section(QStringLiteral("= "), 1).section(QLatin1Char(' '), 0, 0);
  double value = NaN;
  StrToFloatOk(number.toStdString(), value);
  return value;
}

} // namespace

class ChartUseTest : public InstrumentTest {
protected:
  /// A multi time chart, shown, with curve i holding 10 * i + t + 0.5 at t = 1, 2, ... 20 s.
  TPXMultiTimeChart* Filled() {
    auto* m = Add<TPXMultiTimeChart>();
    m->SetWidth(500);
    m->SetHeight(300);
    for (int c = 0; c < 4; ++c) {
      std::vector<QCPGraphData> points;
      for (int t = 1; t <= 20; ++t)
        points.emplace_back(t, 10.0 * c + t + 0.5);
      AppendPoints(m, c, points);
    }
    m->SetScaleYMax(50);
    QApplication::processEvents();
    m->Chart->replot();
    return m;
  }
  int PixelOf(TPXChart* c, double t) { return qRound(c->Chart->xAxis->coordToPixel(t)); }
  int PlotMiddleY(TPXChart* c) { return c->Chart->axisRect()->rect().center().y(); }
};

// The count is the number of intervals of the window shown: both ends carry a label. A view
// the user zoomed gets round steps instead.
TEST_F(ChartUseTest, TicksDivideTheWindowIntoTheIntervalsAskedFor) {
  struct TCase {
    char Axis;
    double Min, Max;
    int Count;
    std::vector<double> Ticks;
  };
  const TCase cases[] = {
      {'T', 0, 20, 5, {0, 4, 8, 12, 16, 20}},
      {'Y', 0, 10, 5, {0, 2, 4, 6, 8, 10}},
      {'T', 1, 21, 5, {1, 5, 9, 13, 17, 21}},
      {'T', 0, 30, 4, {0, 7.5, 15, 22.5, 30}},
      {'Y', -0.3, 0.3, 6, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}}, // 0 is 0, not 5.55e-17
      {'Y', 0, 10, 3, {0, 10.0 / 3, 20.0 / 3, 10}},
      {'Y', 100, 101, 1, {100, 101}},
  };
  for (const auto& c : cases) {
    auto* chart = Add<TPXTimeChart>();
    QCPAxis* axis = c.Axis == 'T' ? chart->Chart->xAxis : chart->Chart->yAxis;
    if (c.Axis == 'T') {
      chart->SetScaleTMax(c.Max);
      chart->SetScaleTMin(c.Min);
      chart->SetSpacingT(c.Count);
    } else {
      chart->SetScaleYMax(c.Max);
      chart->SetScaleYMin(c.Min);
      chart->SetSpacingY(c.Count);
    }
    const std::vector<double> ticks = Ticks(axis);
    ASSERT_EQ(ticks.size(), c.Ticks.size()) << c.Axis << c.Min << ".." << c.Max << "/" << c.Count;
    for (size_t k = 0; k < ticks.size(); ++k)
      EXPECT_NEAR(ticks[k], c.Ticks[k], 1e-12) << c.Axis << c.Min << ".." << c.Max << " " << k;
    EXPECT_EQ(ticks.front(), c.Min) << "exactly the end, so that it is labelled";
    EXPECT_EQ(ticks.back(), c.Max);
    EXPECT_EQ(axis->tickVectorLabels().front().toStdString(), Loc(FloatToStr(c.Min)));
  }

  auto* chart = Add<TPXTimeChart>();
  // The window scrolled on by whole windows keeps its ends labelled.
  chart->ExtentX = QCPRange(20, 40);
  chart->ShowLiveWindow();
  EXPECT_EQ(Ticks(chart->Chart->xAxis), (std::vector<double>{20, 24, 28, 32, 36, 40}));
  // Dragged by the user: the grid moves with the data.
  chart->Chart->xAxis->setRange(22, 42);
  EXPECT_EQ(Ticks(chart->Chart->xAxis), (std::vector<double>{24, 28, 32, 36, 40}));
  // Zoomed: round steps near the count.
  chart->Chart->xAxis->setRange(0.3, 7.1);
  const std::vector<double> zoomed = Ticks(chart->Chart->xAxis);
  ASSERT_GE(zoomed.size(), 3u);
  const double step = zoomed[1] - zoomed[0];
  EXPECT_TRUE(step == 1 || step == 2 || step == 2.5 || step == 5) << step;
  EXPECT_EQ(std::fmod(zoomed[0], step), 0);
}

// Paused, the chart keeps its view while the samples go on arriving; resuming shows the live
// window with the moves owed meanwhile. Both come from the context menu, which names the
// command that applies.
TEST_F(ChartUseTest, PauseKeepsTheViewWhileThePointsGrow) {
  auto* c = Add<TPXTimeChart>();
  c->SetSource("#5");
  c->SetDutycycle(0.25);
  CompileAll();
  Decode("#5F1;");
  QMenu* menu = OpenChartMenu(c, QPoint());
  ASSERT_NE(MenuItem(menu, "ChartPause"), nullptr);
  EXPECT_EQ(MenuItem(menu, "ChartPause")->text(), "Anhalten");
  EXPECT_EQ(MenuItem(menu, "ChartLegend"), nullptr) << "the time chart has no legend";
  MenuItem(menu, "ChartPause")->trigger();
  menu->close();
  EXPECT_TRUE(c->Paused());

  for (int k = 1; k <= 81; ++k) // 20.25 s
    c->TakeSample(k * 250);
  Refresh();
  EXPECT_EQ(c->History[0]->Raw->size(), 81) << "sampling goes on";
  EXPECT_EQ(c->Chart->xAxis->range(), QCPRange(0, 20)) << "the view stays";
  for (int k = 82; k <= 170; ++k) // 42.5 s
    c->TakeSample(k * 250);
  Refresh();
  EXPECT_EQ(c->History[0]->Raw->size(), 170);
  EXPECT_EQ(c->Chart->xAxis->range(), QCPRange(0, 20));

  menu = OpenChartMenu(c, QPoint());
  EXPECT_EQ(MenuItem(menu, "ChartPause")->text(), "Fortsetzen");
  MenuItem(menu, "ChartPause")->trigger();
  menu->close();
  EXPECT_FALSE(c->Paused());
  EXPECT_EQ(c->Chart->xAxis->range(), QCPRange(40, 60)) << "the live window";

  // "Ansicht zurücksetzen" goes back from a view the user moved, as the double click does.
  c->Chart->xAxis->setRange(3, 9);
  menu = OpenChartMenu(c, QPoint());
  MenuItem(menu, "ChartLive")->trigger();
  menu->close();
  EXPECT_EQ(c->Chart->xAxis->range(), QCPRange(40, 60));

  EditMode = true;
  EXPECT_EQ(OpenChartMenu(c, QPoint()), nullptr) << "no menu in edit mode";
  EditMode = false;
}

// Where the raw tier no longer reaches, each curve keeps the lowest and highest point of every
// step at their own times: the table has a row for each of them with the other curves' cells
// empty, and a row per sample where all curves share their times.
TEST_F(ChartUseTest, TableMergesTheKeptPointsOfEveryCurveByTime) {
  TChartHistory a(8, 64), b(8, 64);
  std::vector<QCPGraphData> pa, pb;
  for (int k = 0; k < 80; ++k) { // the raw tier keeps the last 8, the envelope one step of 64
    pa.emplace_back(k * 0.5, k % 64 == 5 ? -1 : k);
    pb.emplace_back(k * 0.5, k % 64 == 9 ? 99 : k == 78 ? NaN : 2);
  }
  a.Append(pa.data(), 80);
  b.Append(pb.data(), 80);
  ASSERT_EQ(a.RawFrom(), 36);

  std::string expected = "sep=;\nZeit in s;#1;\"max(#2;#3) \"\"x\"\"\"\n";
  expected += "0;;2\n2,5;-1;\n4,5;;99\n31,5;63;\n"; // the envelope's lows and highs
  for (int k = 72; k < 80; ++k)
    expected += FloatToStr(k * 0.5) + ";" + std::to_string(k) + ";" +
                (k == 73   ? "99"
                 : k == 78 ? ""
                           : "2") +
                "\n";
  const std::string table = ChartCsv({{"#1", KeptPoints(a, -INFINITY, INFINITY)},
                                      {"max(#2;#3) \"x\"", KeptPoints(b, -INFINITY, INFINITY)}});
  EXPECT_EQ(table, Loc(expected));

  // A range of times keeps only the points within it, from either tier.
  EXPECT_EQ(ChartCsv({{"#1", KeptPoints(a, 2, 37)}}),
            Loc("sep=;\nZeit in s;#1\n2,5;-1\n31,5;63\n36;72\n36,5;73\n37;74\n"));
  EXPECT_EQ(ChartCsv({{"#1", KeptPoints(a, 3, 30)}}), "sep=;\nZeit in s;#1\n");
}

// The export of a running chart: the visible range or the whole history of the shown curves,
// written to the file byte for byte as a spreadsheet reads it in this locale.
TEST_F(ChartUseTest, ExportWritesTheShownCurvesOfTheVisibleRangeOrTheWholeHistory) {
  auto* m = Filled();
  m->SetCurveActive(2, false);
  m->SetCurveSource(3, "max(#5;#6)");
  m->Chart->xAxis->setRange(18, 25);
  struct TCase {
    bool Whole;
    int From, To;
  };
  for (const TCase& c : {TCase{false, 18, 20}, TCase{true, 1, 20}}) {
    const std::string name = Temp(c.Whole ? "all.csv" : "view.csv");
    bool done = false;
    TFileResult outcome;
    ExportChartCsv(m, name, c.Whole, [&](TFileResult r) {
      outcome = r;
      done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_TRUE(outcome.Ok()) << outcome.Reason();
    std::string expected = "sep=;\nZeit in s;#5;#5+2;\"max(#5;#6)\"\n";
    for (int t = c.From; t <= c.To; ++t)
      expected += std::to_string(t) + ";" + std::to_string(t) + ",5;" + std::to_string(10 + t) +
                  ",5;" + std::to_string(30 + t) + ",5\n";
    EXPECT_EQ(FileText(name), Loc(expected)) << c.Whole;
  }

  // A file that cannot be written says why, and leaves nothing behind.
  bool done = false;
  TFileResult outcome;
  ExportChartCsv(m, Temp("no/such/folder.csv"), true, [&](TFileResult r) {
    outcome = r;
    done = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  EXPECT_FALSE(outcome.Ok());
  EXPECT_FALSE(outcome.Reason().empty());
}

TEST_F(ChartUseTest, ImageIsSavedAsPngOrPdfAtTheChartsSize) {
  auto* m = Filled();
  const TFileResult png = SaveChartImage(m, Temp("chart.png"));
  ASSERT_TRUE(png.Ok()) << png.Reason();
  const QImage picture(QString::fromStdString(Temp("chart.png")));
  EXPECT_EQ(picture.size(), m->Chart->size());
  // The plot as drawn: the curve's colour lies on curve 1 at t = 10 (value 10).
  const QPoint at(PixelOf(m, 10), qRound(m->Chart->yAxis->coordToPixel(10.5)));
  bool found = false;
  for (int dy = -2; dy <= 2; ++dy)
    found = found || picture.pixelColor(at + QPoint(0, dy)) == QColor(0xF0, 0x46, 0x1C);
  EXPECT_TRUE(found) << "curve 1 drawn in the picture";

  const TFileResult pdf = SaveChartImage(m, Temp("chart.pdf"));
  ASSERT_TRUE(pdf.Ok()) << pdf.Reason();
  const std::string text = FileText(Temp("chart.pdf"));
  EXPECT_EQ(text.substr(0, 5), "%PDF-");
  // One page of the chart's size in points.
  const std::string box = "/MediaBox [0 0 " + std::to_string(m->Chart->width()) + ".000000 " +
                          std::to_string(m->Chart->height()) + ".000000]";
  EXPECT_NE(text.find(box), std::string::npos) << box;
  EXPECT_FALSE(SaveChartImage(m, Temp("no/such/folder.png")).Ok());
}

// The box shows the cursor's time and, for every shown curve in its colour, the value of the
// sample nearest to it; Shift and a drag measure differences instead of moving the view.
TEST_F(ChartUseTest, ReadOutShowsTheNearestValuesAndShiftDragMeasures) {
  auto* m = Filled();
  m->SetScaleTMax(30);
  m->SetCurveActive(1, false);
  m->SetUnitText("bar");
  QWidget* plot = m->Chart;
  const int y = PlotMiddleY(m);
  Mouse(plot, QEvent::MouseMove, PixelOf(m, 7.2), y, Qt::NoButton);
  const TChartReadout* r = m->Readout;
  ASSERT_EQ(r->Lines().size(), 4u) << "the time and the three shown curves";
  EXPECT_NEAR(ParsedNumber(r->Lines()[0].Text), 7.2, 0.1);
  EXPECT_TRUE(r->Lines()[0].Text.startsWith("t = ")) << r->Lines()[0].Text.toStdString();
  const double expected[] = {7.5, 27.5, 37.5}; // curves 1, 3, 4 at the sample of 7 s
  const int curves[] = {0, 2, 3};
  for (int k = 0; k < 3; ++k) {
    const auto& line = r->Lines()[k + 1];
    EXPECT_EQ(ParsedNumber("= " + line.Text), expected[k]) << line.Text.toStdString();
    EXPECT_TRUE(line.Text.endsWith(" bar"));
    EXPECT_EQ(line.Color, m->Curves[curves[k]]->pen().color());
  }
  // Drawn over the plot: the line at the cursor and the box beside it.
  const QImage shown = plot->grab().toImage();
  EXPECT_EQ(shown.pixelColor(r->CursorX(), y + 20), QColor(0x40, 0x40, 0x40));
  EXPECT_TRUE(r->Box().contains(r->CursorX() + 10, r->Box().center().y()));

  // Past the last sample the nearest is the last one.
  Mouse(plot, QEvent::MouseMove, PixelOf(m, 24), y, Qt::NoButton);
  EXPECT_EQ(ParsedNumber("= " + r->Lines()[1].Text), 20.5);

  const QCPRange view = m->Chart->xAxis->range();
  Mouse(plot, QEvent::MouseButtonPress, PixelOf(m, 4), y, Qt::LeftButton, Qt::ShiftModifier);
  Mouse(plot, QEvent::MouseMove, PixelOf(m, 12), y, Qt::LeftButton, Qt::ShiftModifier);
  Mouse(plot, QEvent::MouseButtonRelease, PixelOf(m, 12), y, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(m->Chart->xAxis->range(), view) << "measuring does not drag the view";
  ASSERT_EQ(r->Lines().size(), 4u);
  EXPECT_TRUE(r->Lines()[0].Text.startsWith("Δt = "));
  EXPECT_NEAR(ParsedNumber(r->Lines()[0].Text), 8, 0.2);
  for (int k = 1; k < 4; ++k)
    EXPECT_EQ(ParsedNumber(r->Lines()[k].Text), 8) << r->Lines()[k].Text.toStdString();
  EXPECT_EQ(r->AnchorX(), PixelOf(m, 4));
  // The measurement stays to be read until the mouse leaves the plot.
  Mouse(plot, QEvent::MouseMove, PixelOf(m, 15), y, Qt::NoButton);
  EXPECT_EQ(r->CursorX(), PixelOf(m, 12));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(plot, &leave);
  EXPECT_TRUE(r->Lines().empty());
  EXPECT_EQ(r->CursorX(), -1);

  // Outside the plotting area (over the axis labels) there is no read-out.
  Mouse(plot, QEvent::MouseMove, 2, y, Qt::NoButton);
  EXPECT_TRUE(r->Lines().empty());
}

// The legend names each shown curve by its rule in its colour; it follows the "Aktiv" switches
// and the rules, and is switched from the context menu.
TEST_F(ChartUseTest, LegendListsTheShownCurvesByTheirRules) {
  auto* m = Filled();
  QCPLegend* legend = m->Chart->legend;
  EXPECT_FALSE(m->ShowLegend()) << "off by default";
  EXPECT_FALSE(legend->visible());
  QMenu* menu = OpenChartMenu(m, QPoint());
  QAction* item = MenuItem(menu, "ChartLegend");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Legende zeigen");
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  menu->close();
  EXPECT_TRUE(m->ShowLegend());
  EXPECT_TRUE(legend->visible());
  const auto names = [&] {
    std::vector<std::string> n;
    for (int k = 0; k < legend->itemCount(); ++k) {
      auto* entry = qobject_cast<QCPPlottableLegendItem*>(legend->item(k));
      n.push_back(entry ? entry->plottable()->name().toStdString() : "?");
    }
    return n;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"#5", "#5+2", "#5+4", "#5+6"}));
  m->SetCurveActive(1, false);
  m->SetCurveSource(3, "#7*2");
  EXPECT_EQ(names(), (std::vector<std::string>{"#5", "#5+4", "#7*2"}));
  EXPECT_EQ(qobject_cast<QCPPlottableLegendItem*>(legend->item(2))->plottable()->pen().color(),
            m->Curves[3]->pen().color());
  menu = OpenChartMenu(m, QPoint());
  EXPECT_TRUE(MenuItem(menu, "ChartLegend")->isChecked());
  MenuItem(menu, "ChartLegend")->trigger();
  menu->close();
  EXPECT_FALSE(legend->visible());

  // Saved with the chart, and written only while it is on.
  EXPECT_EQ(SaveText("off.pexa").find("showLegend"), std::string::npos);
  m->SetShowLegend(true);
  EXPECT_NE(SaveText("on.pexa").find("\nshowLegend " + BoolToText(true) + "\n"), std::string::npos);
  SaveAndReopen("on.pexa");
  TPXMultiTimeChart* back = nullptr;
  for (TPXElement* e : CurrentSheet->Elements)
    if (!back) back = dynamic_cast<TPXMultiTimeChart*>(e);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->ShowLegend());
  EXPECT_TRUE(back->Chart->legend->visible());
  EXPECT_EQ(back->Chart->legend->itemCount(), 3) << "curve 2 stays hidden";
}

// A chart on a window the user sees goes cleanly with its sheet: the plot's own destructor
// removes its plotting area before its widget hides, and the read-out must not reach for it.
TEST_F(ChartUseTest, ChartsOnAShownWindowAreDestroyedCleanly) {
  RunSheet->show();
  auto* m = Add<TPXMultiTimeChart>();
  Add<TPXTimeChart>();
  QApplication::processEvents();
  ASSERT_TRUE(m->Chart->isVisible());
  Mouse(m->Chart, QEvent::MouseMove, PixelOf(m, 5), PlotMiddleY(m), Qt::NoButton);
  ASSERT_FALSE(m->Readout->Lines().empty());
  CurrentSheet->ClearElements();
}
