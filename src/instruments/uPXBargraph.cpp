// The bar graph.
#include "instruments/uPXBargraph.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using B = TPXBargraph;
constexpr auto ShowMarks = Prop(&B::ShowMarks, &B::SetShowMarks);
constexpr auto StepQty = Prop(&B::StepQty, &B::SetStepQty);
constexpr auto StepClearance = Prop(&B::StepClearance, &B::SetStepClearance);
constexpr auto ClearanceX = Prop(&B::ClearanceX, &B::SetClearanceX);
constexpr auto ClearanceY = Prop(&B::ClearanceY, &B::SetClearanceY);
constexpr auto EffectA = Prop(&B::EffectA, &B::SetEffectA);
constexpr auto EffectB = Prop(&B::EffectB, &B::SetEffectB);
constexpr auto LightColor = Prop(&B::LightColor, &B::SetLightColor);
constexpr auto DarkColor = Prop(&B::DarkColor, &B::SetDarkColor);
constexpr auto ScaleBckGndColor = Prop(&B::ScaleBckGndColor, &B::SetScaleBckGndColor);
} // namespace Props

constexpr int MaxSteps = 1000;
/// Gaps and margins in pixels either way: the element size limit.
constexpr int MaxClearance = 9000;

/// The drawing of one block of segments (all lit or all dark) in the bar's coordinates: along
/// it and across it, with the pixels beneath read from the image being painted.
class TBlockPainter {
public:
  TBlockPainter(QPainter& p, bool vertical, int x1, int x2, int clearance)
      : P(p), Vertical(vertical), X1(x1), X2(x2), Clearance(clearance) {}

  /// Colour c mixed with the pixel at (along, across) as it is now.
  QColor Mix(int along, int across, double alpha) const {
    const QPoint at = TGraphControl::ScalePoint(Vertical, along, across);
    return BlendColor(C, TGraphControl::PixelBeneath(P, at.x(), at.y()), alpha);
  }
  /// The line across the bar at along, from x1 to x2.
  void Row(int along, const QColor& c) { Fill({along, 1}, {X1, X2 - X1}, c); }
  /// The pixels at across positions x1 - 1 and x2 on the row at along.
  void Corners(int along, const QColor& c) {
    Fill({along, 1}, {X1 - 1, 1}, c);
    Fill({along, 1}, {X2, 1}, c);
  }
  void Fill(TGraphControl::TSpan along, TGraphControl::TSpan across, const QColor& c) {
    TGraphControl::FillSpans(P, Vertical, along, across, c);
  }

  void StartCap(int y0) {
    Row(y0 - 1, Mix(y0 - 1, X1, 0.5));
    Row(y0 - 2, Mix(y0 - 2, X1, 0.2));
    Corners(y0 - 1, Mix(y0 - 1, X1 - 1, 0.2));
  }
  void EndCap(int ye) {
    Row(ye, Blend50);
    Row(ye + 1, Blend20);
    Corners(ye, Blend20);
  }
  void Segment(int ya, int yb, bool glow) {
    Fill({ya, yb - ya}, {X1, X2 - X1}, C);
    if (!glow) return;
    const QColor inner = Mix(ya, X1 - 1, 0.5);
    Fill({ya, yb - ya}, {X1 - 1, 1}, inner);
    Fill({ya, yb - ya}, {X2, 1}, inner);
    const QColor outer = Mix(ya, X1 - 2, 0.2);
    Fill({ya, yb - ya}, {X1 - 2, 1}, outer);
    Fill({ya, yb - ya}, {X2 + 1, 1}, outer);
    if (Clearance >= 1) {
      Row(ya - 1, Mix(ya - 1, X1, 0.5));
      Row(yb, Mix(yb, X1, 0.5));
      Corners(ya - 1, Mix(ya - 1, X1 - 1, 0.2));
      Corners(yb, Mix(yb, X1 - 1, 0.2));
    }
    if (Clearance >= 3) {
      Row(ya - 2, Mix(ya - 2, X1, 0.2));
      Row(yb + 1, Mix(yb + 1, X1, 0.2));
    }
  }

  QColor C, Blend50, Blend20;

private:
  QPainter& P;
  bool Vertical;
  int X1, X2, Clearance;
};

} // namespace

// ---------------------------------------------------------------- drawing control

TBargraph::TBargraph(TPXBargraph* owner) : TGraphControl(owner), FOwner(owner) {}

bool TBargraph::Vertical() const {
  return FOwner->Orientation == orVert;
}

void TBargraph::SetInFraction(double f) {
  if (f == InFraction) return;
  InFraction = std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
  InvalidateLive();
}

void TBargraph::UpdateBarEnds() {
  const bool v = Vertical();
  BarStart = v ? ClearanceY : ClearanceX;
  BarEnd = v ? height() - ClearanceY : width() - ClearanceX;
  const int room = BarEnd - BarStart - (StepQty - 1) * StepClearance;
  SegmentSize = room / StepQty;
}

TGraphControl::TSpan TBargraph::Segment(int i) const {
  const int room = BarEnd - BarStart - (StepQty - 1) * StepClearance;
  const int extra = std::max(room % StepQty, 0); // the first segments take one pixel more
  return {BarStart + i * (SegmentSize + StepClearance) + std::min(i, extra),
          SegmentSize + (i < extra ? 1 : 0)};
}

void TBargraph::DrawBar(QPainter& p, int lit, int from, int to) {
  UpdateBarEnds();
  const bool v = Vertical();
  const int x1 = v ? ClearanceX : ClearanceY;
  const int x2 = v ? width() - ClearanceX : height() - ClearanceY;
  p.save();
  const QPoint a = ScalePoint(v, from, -2), b = ScalePoint(v, to, std::max(width(), height()) + 2);
  p.setClipRect(QRect(a, b).normalized().adjusted(0, 0, -1, -1)); // [from, to) along

  const QColor bg = ColorToQColor(ScaleBckGndColor);
  TBlockPainter bar(p, v, x1, x2, StepClearance);
  // A vertical bar fills from the bottom, so its dark block lies first from the top; a
  // horizontal one fills from the left.
  const int first = v ? StepQty - lit : lit;
  const auto block = [&](int begin, int end, int32_t color, bool glow) {
    if (begin >= end) return;
    bar.C = ColorToQColor(color);
    bar.Blend50 = BlendColor(bar.C, bg, 0.5);
    bar.Blend20 = BlendColor(bar.C, bg, 0.2);
    if (glow) bar.StartCap(Segment(begin).First);
    for (int i = begin; i < end; ++i) {
      const TSpan s = Segment(i);
      // Only what reaches into [from, to) is drawn; its glow reaches two pixels beyond it.
      if (s.First + s.Count + 2 <= from || s.First - 2 >= to) continue;
      bar.Segment(s.First, s.First + s.Count, glow);
    }
    const TSpan last = Segment(end - 1);
    if (glow) bar.EndCap(last.First + last.Count);
  };
  if (v) {
    block(0, first, DarkColor, EffectB);
    block(first, StepQty, LightColor, EffectA);
  } else {
    block(0, first, LightColor, EffectA);
    block(first, StepQty, DarkColor, EffectB);
  }
  p.restore();
}

TGraphControl::TSpan TBargraph::ChangedRange(int lit) const {
  const int length = Vertical() ? height() : width();
  const TSpan whole{0, length};
  if (lit <= 0) return {0, 0};
  // Where neighbouring segments are at least two pixels long, their glows reach no further
  // than the gap beside them, and the picture differs from the all-dark face only from the
  // end of the second dark segment above the lit block (vertical), or up to the end of the
  // second dark segment right of it (horizontal). Otherwise the whole bar is drawn again.
  if (SegmentSize < 2) return whole;
  if (Vertical()) {
    const int dark = StepQty - lit;
    if (dark < 2) return whole;
    const TSpan s = Segment(dark - 2);
    const int from = s.First + s.Count;
    return {from, length - from};
  }
  if (lit + 1 >= StepQty) return whole;
  const TSpan s = Segment(lit + 1);
  return {0, s.First + s.Count};
}

void TBargraph::PaintFace(QPainter& p) {
  p.fillRect(rect(), ColorToQColor(ScaleBckGndColor));
  DrawBar(p, 0, 0, std::max(width(), height()));
}

void TBargraph::PaintLive(QPainter& p) {
  const int lit = LitSegments();
  if (lit == 0) return; // the face is the bar with every segment dark
  const TSpan range = ChangedRange(lit);
  const bool v = Vertical();
  FillSpans(p, v, range, {0, v ? width() : height()}, ColorToQColor(ScaleBckGndColor));
  DrawBar(p, lit, range.First, range.First + range.Count);
}

double TBargraph::PointerFraction(const QPoint& pos) {
  UpdateBarEnds(); // as the bar is painted now, whether or not a paint has happened yet
  const double length = BarEnd - BarStart;
  const double f = Vertical() ? (BarEnd - pos.y()) / length : (pos.x() - BarStart) / length;
  return TPXGraphic::QuantizeFraction(f, StepQty);
}

bool TBargraph::DragTo(const QPoint& pos) {
  const bool outside = TPXGraphic::OutsideAcross(pos, size(), FOwner->Orientation);
  SetInFraction(outside ? FOwner->Normalize(FOwner->ShownValue) : PointerFraction(pos));
  return outside;
}

bool TBargraph::TakesDrags() const {
  return FOwner->HasOutput();
}

void TBargraph::DragReleased(const QPoint& pos) {
  if (!DragTo(pos)) FOwner->BarOut(InFraction);
}

// ---------------------------------------------------------------- element

TPXBargraph::TPXBargraph(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkNumber;
  Frame->SetBrushColor(0x00A6A6A6);
  resize(50, 100);
  Mode = mdInOut;
  Orientation = orVert;
  Control = new TBargraph(this);
  Control->SetInFraction(0.5);
  Graph = Control;
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  NameLabel->setGeometry(8, 8, width() - 16, height() - 16);
  NameLabel->setText(QStringLiteral("name"));
  NameLabel->hide();
  MinMarkLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  MaxMarkLabel = MakeLabel(this, Qt::AlignRight | Qt::AlignVCenter, 0);
  MinMarkLabel->hide();
  MaxMarkLabel->hide();
  Layout();
  TimedRefresh = true;
  StaleCheck = true;
  RebuildCaption();
  show();
  CreateEditComp();
}

void TPXBargraph::SetValue(double value) {
  if (AcceptsValues) TPXGraphic::SetValue(value);
}

void TPXBargraph::UpdateDisplay() {
  if (ShownIsNumber) Control->SetInFraction(Normalize(ShownValue));
}

void TPXBargraph::ResetValue() {
  RedisplayAfter([this] { Value = 0; });
}

void TPXBargraph::RebuildCaption() {
  SetCaptionLine(CaptionLineText(false), ShowName || ShowSource);
  PlaceMarks();
  Layout();
}

void TPXBargraph::PlaceMarks() {
  if (!Control) return; // resize events during construction
  const int f = FrameWidth, W = width(), H = height();
  const std::string unit = ShowUnit ? UnitText : std::string();
  const QFont& font = MinMarkLabel->font();
  const int h = LineHeight(font);
  const auto text = [&](QLabel* label, double value) {
    const std::string t = FloatToStr(value) + unit;
    label->setText(QString::fromStdString(t));
    label->resize(TextWidth(font, t), h);
  };
  text(MinMarkLabel, MinScale);
  text(MaxMarkLabel, MaxScale);
  MarkLabelWidth = std::max(MinMarkLabel->width(), MaxMarkLabel->width()) + 6;
  MarkLabelHeight = h;
  MarkWidth = ShowMarks ? MarkLabelWidth : 0;
  MarkHeight = ShowMarks ? MarkLabelHeight : 0;
  if (!ShowMarks) {
    MinMarkLabel->hide();
    MaxMarkLabel->hide();
    return;
  }
  MinMarkLabel->show();
  const QRect c = Control->geometry();
  const int cx = Control->ClearanceX, cy = Control->ClearanceY;
  if (Orientation == orVert) {
    const int left = c.width() + f + 2;
    MinMarkLabel->move(left, H - f - cy - MinMarkLabel->height() + 4);
    MaxMarkLabel->move(left, c.y() + cy - 4);
    MaxMarkLabel->setVisible(c.height() - 2 * cy - 2 * h - 2 >= 0);
  } else {
    MinMarkLabel->move(cx + f, c.y() + c.height());
    MaxMarkLabel->move(W - f - cx - MaxMarkLabel->width(), c.y() + c.height());
    MaxMarkLabel->setVisible(
        W - 2 * cx - 2 * f - MinMarkLabel->width() - MaxMarkLabel->width() - 4 >= 0);
  }
}

void TPXBargraph::Layout() {
  if (!Control || !MinMarkLabel) return; // resize events during construction
  const int f = FrameWidth, W = width(), H = height(), top = CaptionAreaTop();
  PlaceCaptionLine();
  if (Orientation == orVert)
    Control->setGeometry(f, top, std::max(W - 2 * f - MarkWidth, 0), std::max(H - top - f, 0));
  else
    Control->setGeometry(f, top, std::max(W - 2 * f, 0), std::max(H - top - f - MarkHeight, 0));
  PlaceMarks();
}

TSendOutcome TPXBargraph::BarOut(double f) {
  const double v = Denormalize(f);
  {
    const auto lock = LockDecoder(); // Value belongs to the decoding thread
    Value = v;
  }
  ShownValue = v; // a cancelled drag returns here
  return SendOut(v);
}

// ---------------------------------------------------------------- setters

void TPXBargraph::FollowUp() {
  SyncEditComp();
  if (OnMarkingChanged) OnMarkingChanged();
  if (CompileStateShown) ShowValidity();
}

void TPXBargraph::InstrumentChange(TInstrumentChange kind) {
  switch (kind) {
  case TInstrumentChange::Caption:
    CaptionSwitched();
    return;
  case TInstrumentChange::Unit:
    RebuildCaption();
    return;
  case TInstrumentChange::Mode: {
    const auto lock = LockDecoder();
    AcceptsValues = HasInput();
    return;
  }
  case TInstrumentChange::Orientation:
    Turn();
    return;
  case TInstrumentChange::Scale:
    PlaceMarks();
    Layout();
    Control->update();
    return;
  }
}

void TPXBargraph::CaptionSwitched() {
  const bool shown = ShowName || ShowSource;
  if (shown != (CaptionHeight > 0)) {
    const int h = LineHeight(NameLabel->font());
    resize(width(), height() + (shown ? h : -h));
  }
  RebuildCaption();
  FollowUp();
}

void TPXBargraph::Turn() {
  const int f = FrameWidth, w = Control->width(), h = Control->height();
  if (Orientation == orHorz)
    resize(2 * f + h, 2 * f + CaptionHeight + w + MarkHeight);
  else
    resize(2 * f + h + MarkWidth, 2 * f + CaptionHeight + w);
  Control->InvalidateFace();
  RebuildCaption();
  Layout();
  FollowUp();
}

void TPXBargraph::SetShowMarks(bool value) {
  if (value == ShowMarks) return;
  ShowMarks = value;
  const int sign = value ? 1 : -1;
  if (Orientation == orVert)
    resize(width() + sign * MarkLabelWidth, height());
  else
    resize(width(), height() + sign * MarkLabelHeight);
  RebuildCaption();
  FollowUp();
}

namespace {
/// Stores a property of the drawing and shows it.
template <class T> void SetDrawing(TPXBargraph& b, T TBargraph::*field, T value) {
  b.Control->*field = value;
  b.Control->InvalidateFace();
  b.SyncEditComp();
}
} // namespace

void TPXBargraph::SetStepQty(int value) {
  SetDrawing(*this, &TBargraph::StepQty, std::clamp(value, 1, MaxSteps));
}
// Gaps and margins stay within the element size limit either way: the bar's geometry
// multiplies the gap by the number of segments, which must not overflow.
void TPXBargraph::SetStepClearance(int value) {
  SetDrawing(*this, &TBargraph::StepClearance, std::clamp(value, -MaxClearance, MaxClearance));
}
void TPXBargraph::SetClearanceX(int value) {
  SetDrawing(*this, &TBargraph::ClearanceX, std::clamp(value, -MaxClearance, MaxClearance));
}
void TPXBargraph::SetClearanceY(int value) {
  SetDrawing(*this, &TBargraph::ClearanceY, std::clamp(value, -MaxClearance, MaxClearance));
}
void TPXBargraph::SetEffectA(bool value) {
  SetDrawing(*this, &TBargraph::EffectA, value);
}
void TPXBargraph::SetEffectB(bool value) {
  SetDrawing(*this, &TBargraph::EffectB, value);
}
void TPXBargraph::SetLightColor(int32_t value) {
  SetDrawing(*this, &TBargraph::LightColor, value);
}
void TPXBargraph::SetDarkColor(int32_t value) {
  SetDrawing(*this, &TBargraph::DarkColor, value);
}
void TPXBargraph::SetScaleBckGndColor(int32_t value) {
  SetDrawing(*this, &TBargraph::ScaleBckGndColor, value);
}

// ---------------------------------------------------------------- record and page

void TPXBargraph::DescribeProperties(TPropertyTable& t) {
  t.Title("Balkenanzeige");
  t.Line();
  ElementEntries::Denom(t).Row(InstrumentEntries::NameRow(InstrumentProps::ShowName));
  ElementEntries::Source(t, "inSource").Row(InstrumentEntries::RuleRow(false));
  InstrumentEntries::OutSource(t).Row(OutputRow());
  InstrumentEntries::Unit(t);
  InstrumentEntries::ShowName(t);
  InstrumentEntries::ShowSource(t);
  InstrumentEntries::ShowUnit(t);
  t.Line();
  GraphicEntries::Mode(t);
  GraphicEntries::Orientation(t);
  t.Line().PageAfter("size");
  t.Bool("showMarks", Props::ShowMarks)
      .Row(SwitchRow("Skalenbeschriftung", "Zeigen"))
      .PageAfter("size");
  t.Line();
  ElementEntries::Placement(t);
  t.Line();
  GraphicEntries::ScaleRange(t);
  t.Line();
  t.Integer("stepQty", Props::StepQty).Row(NumberRow("Anzahl Stufen"));
  t.Integer("stepClearance", Props::StepClearance).Row(NumberRow("Stufenabstand"));
  t.IntXY("clearance", Props::ClearanceX, Props::ClearanceY)
      .Row(PairRow("Randabstand", "X=", "Y="));
  t.Line();
  t.Bool("effectA", Props::EffectA).Row(SwitchRow("Leuchteffekt", "Leuchtfarbe"));
  t.Bool("effectB", Props::EffectB).Row(SwitchRow("Leuchteffekt", "Schattenfarbe"));
  t.Line();
  ElementEntries::BackColor(t).PageAfter("scaleBckGndColor");
  t.Color("scaleBckGndColor", Props::ScaleBckGndColor)
      .Row(ColorRow("Balkenhintergrund"))
      .PageAfter("darkColor");
  t.Color("lightColor", Props::LightColor).Row(ColorRow("Leuchtfarbe"));
  t.Color("darkColor", Props::DarkColor).Row(ColorRow("Schattenfarbe"));
  ElementEntries::FrameColorAndWidth(t);
  ElementEntries::Description(
      t, 140,
      "Die Balkenanzeige kann als Anzeigeinstrument oder zur Ausgabe verwendet "
      "werden (entsprechend Modus einstellen). Bei Verwendung als Ausgabe wird "
      "der Wert bei Loslassen der Maustaste gesendet.\r\nDieses Instrument "
      "verarbeitet und sendet als Zahlenwert (\"F\") formatierte Werte. ");
}
