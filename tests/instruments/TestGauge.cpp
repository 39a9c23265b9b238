// A small graphic instrument made only of the shared pieces, for their tests.
#include "TestGauge.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// NaN becomes 0 and other values are clamped to 0 ... 1. An unchanged fraction returns before
// InvalidateLive, so only a real change repaints the live layer.
void TTestGaugeControl::SetFraction(double f) {
  if (std::isnan(f)) f = 0;
  f = std::clamp(f, 0.0, 1.0);
  if (f == Fraction) return;
  Fraction = f;
  InvalidateLive();
}

// FacePaints counts each face repaint so tests can check how often it happens. The face is white
// with a one-pixel black line at each side.
void TTestGaugeControl::PaintFace(QPainter& p) {
  ++FacePaints;
  p.fillRect(rect(), Qt::white);
  p.fillRect(0, 0, 1, height(), Qt::black);
  p.fillRect(width() - 1, 0, 1, height(), Qt::black);
}

void TTestGaugeControl::PaintLive(QPainter& p) {
  // Clamping keeps a full fraction on the canvas: with width 200, 1.0 gives 200, which is drawn at
  // 199.
  const int x = std::min(static_cast<int>(Fraction * width()), width() - 1);
  // The canvas pixel is read before the marker covers it, so the top pixel can be blended with it
  // at 0.4 while the rest of the marker column is solid.
  Beneath = CanvasPixel(x, 0);
  p.fillRect(x, 1, 1, height() - 1, ColorToQColor(MarkerColor));
  p.fillRect(x, 0, 1, 1, BlendColor(ColorToQColor(MarkerColor), Beneath, 0.4));
}

void TTestGaugeControl::mouseReleaseEvent(QMouseEvent* event) {
  // The control is created with the gauge as its parent in the constructor, which the cast relies
  // on.
  auto* gauge = static_cast<TPXTestGauge*>(parentWidget());
  // Nothing is sent without an output rule or when the release lies outside the control across its
  // orientation.
  if (!gauge->HasOutput() || TPXGraphic::OutsideAcross(event->pos(), size(), gauge->Orientation))
    return;
  gauge->LineOut(TPXGraphic::QuantizeFraction(event->pos().x() / double(width()), 10));
}

TPXTestGauge::TPXTestGauge(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkNumber;
  resize(200, 60);
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  NameLabel->hide();
  // Control is created after the first resize, because Layout returns early while it is null.
  // NameChanged then places the caption line and the control.
  Control = new TTestGaugeControl(this);
  Graph = Control;
  TimedRefresh = true;
  NameChanged();
  show();
  CreateEditComp();
}

void TPXTestGauge::UpdateDisplay() {
  // Only numeric values move the marker; other shown values leave the fraction as it was.
  if (ShownIsNumber) Control->SetFraction(Normalize(ShownValue));
}

void TPXTestGauge::NameChanged() {
  // The caption line is shown whenever the name, the rule or a non-empty unit suffix is to appear.
  SetCaptionLine(CaptionLineText(true), ShowName || ShowSource || !UnitSuffix().empty());
  Layout();
}

void TPXTestGauge::Layout() {
  if (!Control) return; // resize events during construction
  const int f = FrameWidth, top = CaptionAreaTop();
  PlaceCaptionLine();
  // Sizes are clamped at 0, so an element smaller than its frame and caption does not give the
  // control a negative size.
  Control->setGeometry(f, top, std::max(width() - 2 * f, 0), std::max(height() - top - f, 0));
}

TSendOutcome TPXTestGauge::LineOut(double f) {
  // Denormalize maps the fraction back to a value, which is stored in OutElement before SendOut's
  // outcome is returned.
  const double v = Denormalize(f);
  OutElement->Value = v;
  return SendOut(v);
}

void TPXTestGauge::SetMarkerColor(int32_t color) {
  // An unchanged colour returns without repainting or updating the edit component.
  if (color == Control->MarkerColor) return;
  Control->MarkerColor = color;
  Control->InvalidateLive();
  SyncEditComp();
}

void TPXTestGauge::DescribeProperties(TPropertyTable& t) {
  using G = TPXTestGauge;
  t.Title("Testanzeige");
  t.Line();
  ElementEntries::Denom(t).Row(InstrumentEntries::NameRow(InstrumentProps::ShowName));
  InstrumentEntries::OutDenom(t);
  ElementEntries::Source(t).Row(InstrumentEntries::RuleRow(false));
  InstrumentEntries::OutSource(t).Row(OutputRow()).PageAfter("unit");
  InstrumentEntries::Unit(t);
  InstrumentEntries::ShowName(t);
  InstrumentEntries::ShowSource(t);
  InstrumentEntries::ShowUnit(t);
  GraphicEntries::Mode(t);
  GraphicEntries::Orientation(t);
  ElementEntries::Placement(t);
  GraphicEntries::ScaleRange(t);
  ElementEntries::Frame(t);
  // A property of the class's own: one entry gives its record line, its copy and its row.
  t.Color("markerColor", Prop(&G::MarkerColor, &G::SetMarkerColor)).Row(ColorRow("Markerfarbe"));
  ElementEntries::Description(t, 60, "Nur für Tests.");
}
