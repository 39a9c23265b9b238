// The analog display and slider.
#include "instruments/uPXAnalogDisp.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

/// The properties of the class, each described once for its record entry and its page row.
namespace Props {
using A = TPXAnalogDisp;
// Each entry pairs the member that is read with the setter that applies a change;
// DescribeProperties hands them to the table's record entries and page rows.
constexpr auto ShowOutName = Prop(&A::ShowOutName, &A::SetShowOutName);
constexpr auto ShowOutSource = Prop(&A::ShowOutSource, &A::SetShowOutSource);
constexpr auto ShowNumeric = Prop(&A::ShowNumeric, &A::SetShowNumeric);
constexpr auto ScaleLabeling = Prop(&A::ScaleLabeling, &A::SetScaleLabeling);
constexpr auto Decimal = Prop(&A::Decimal, &A::SetDecimal);
constexpr auto Spacing = Prop(&A::Spacing, &A::SetSpacing);
constexpr auto Subspacing = Prop(&A::Subspacing, &A::SetSubspacing);
constexpr auto Thickness = Prop(&A::Thickness, &A::SetThickness);
constexpr auto SubThickness = Prop(&A::SubThickness, &A::SetSubThickness);
constexpr auto SlideSpacing = Prop(&A::SlideSpacing, &A::SetSlideSpacing);
constexpr auto Font = Prop(&A::Font, &A::SetFont);
constexpr auto NeedleColor = Prop(&A::NeedleColor, &A::SetNeedleColor);
constexpr auto ScaleColor = Prop(&A::ScaleColor, &A::SetScaleColor);
constexpr auto ScaleBckGndColor = Prop(&A::ScaleBckGndColor, &A::SetScaleBckGndColor);
} // namespace Props

// Upper bound for Spacing and Subspacing. Spacing also sets how many scale labels
// RebuildScaleLabels creates (Spacing + 1), so this bounds the labels as well.
constexpr int MaxSpacing = 1000;

/// The knob's colours from its left (or lower) edge s - 4 to its right edge s + 4.
const QColor KnobColors[] = {
    QColor(0xC3, 0xC3, 0xC3), QColor(0xB4, 0xB4, 0xB4), QColor(0xA4, 0xA4, 0xA4),
    QColor(0xA4, 0xA4, 0xA4), QColor(0xA4, 0xA4, 0xA4), QColor(0xA4, 0xA4, 0xA4),
    QColor(0xA4, 0xA4, 0xA4), QColor(0x8C, 0x8C, 0x8C), QColor(0x81, 0x81, 0x81)};
// The single-pixel line along the knob's centre column s, from 4 to L - 4 across the scale.
const QColor KnobGroove(0x60, 0x60, 0x60);
// Two single pixels on column s, at 3 and L - 4 across.
const QColor KnobDots(0x8C, 0x8C, 0x8C);

/// NaN counts as 0; the rest is clamped to [0, 1].
double CleanFraction(double f) {
  // For example, 1.5 becomes 1, -0.2 becomes 0 and NaN becomes 0, so FractionPos never places the
  // needle or knob beyond the scale's ends.
  return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

} // namespace

// ---------------------------------------------------------------- drawing control

TAnalogDisp::TAnalogDisp(TPXAnalogDisp* owner) : TGraphControl(owner), FOwner(owner) {}

// The orientation is kept by the element, so a turn changes the control's drawing without touching
// the control.
bool TAnalogDisp::Vertical() const {
  return FOwner->Orientation == orVert;
}

// The control's extent across the scale, the L of the drawings: its width on a vertical scale, its
// height on a horizontal one.
int TAnalogDisp::Across() const {
  return Vertical() ? width() : height();
}

// A new fraction moves only the needle, so only the live part repaints and the cached face is
// kept. NaN never compares equal, so it is stored as 0.
void TAnalogDisp::SetInFraction(double f) {
  if (f == InFraction) return;
  InFraction = CleanFraction(f);
  InvalidateLive();
}

void TAnalogDisp::SetOutFraction(double f) {
  if (f == OutFraction) return;
  OutFraction = CleanFraction(f);
  InvalidateLive();
}

// The ends place every tick, so a change repaints the face; unchanged ends keep the cached face.
void TAnalogDisp::SetScaleEnds(int start, int end) {
  if (start == ScaleStart && end == ScaleEnd) return;
  ScaleStart = start;
  ScaleEnd = end;
  InvalidateFace();
}

// With ScaleStart 20, ScaleEnd 140 and f 0.25, the offset is RoundEven(30) = 30: x 50 on a
// horizontal scale, y 110 on a vertical one, whose fraction 0 lies at its lower end.
int TAnalogDisp::FractionPos(double f) const {
  const int offset = RoundEven((ScaleEnd - ScaleStart) * f);
  return Vertical() ? ScaleEnd - offset : ScaleStart + offset;
}

// The background goes first and covers the whole rect, as the opaque control requires of the face.
void TAnalogDisp::PaintFace(QPainter& p) {
  p.fillRect(rect(), ColorToQColor(ScaleBckGndColor));
  const bool v = Vertical();
  const int L = Across(), span = ScaleEnd - ScaleStart;
  const QColor c = ColorToQColor(ScaleColor);
  // Widths are rounded halves to even, so a thickness of 2.5 draws 2 pixels wide.
  const int major = RoundEven(Thickness), minor = RoundEven(SubThickness);
  // Ticks count from ScaleStart (the top of a vertical scale) in both orientations.
  for (int i = 0; i < Spacing; ++i) {
    // Integer division spreads the rest over the intervals: span 120 with Spacing 7 puts ticks at
    // +0, +17, +34, +51 and so on. Major ticks run from 4 to L - 4 across.
    const int at = ScaleStart + span * i / Spacing;
    LineAcross(p, v, at, 4, L - 4, major, c);
    // Each interval is cut into Subspacing parts by shorter ticks (6 to L - 6): span 120, Spacing
    // 4, Subspacing 3 gives sub ticks at +10 and +20 within each 30-pixel interval. Subspacing 1
    // draws none.
    for (int j = 1; j < Subspacing; ++j)
      LineAcross(p, v, at + (span * j / Spacing) / Subspacing, 6, L - 6, minor, c);
  }
  // The loop draws only the start of each interval, so the closing tick at ScaleEnd is added here.
  LineAcross(p, v, ScaleEnd, 4, L - 4, major, c);
}

// The needle is drawn only with an input side and the knob only with an output side; in in-and-out
// mode the knob is drawn over the needle.
void TAnalogDisp::PaintLive(QPainter& p) {
  const bool v = Vertical();
  const int L = Across();
  if (FOwner->HasInput()) {
    const int n = FractionPos(InFraction);
    const QColor c = ColorToQColor(NeedleColor);
    // Half the rounded thickness on each side of n: thickness 3 gives (3 + 2) / 2 = 2, full-length
    // lines at n ± 1 and n ± 2; thickness 0 still gives one line per side.
    const int w = (RoundEven(Thickness) + 2) / 2;
    for (int k = 1; k <= w; ++k) {
      LineAcross(p, v, n - k, 0, L, 1, c);
      LineAcross(p, v, n + k, 0, L, 1, c);
    }
    // Column n itself is drawn solid only in its end pieces, 0 to 3 and L - 3 to L; the middle
    // piece comes below.
    LineAcross(p, v, n, 0, 4, 1, c);
    LineAcross(p, v, n, L, L - 4, 1, c);
    // The centre lets the tick beneath show through.
    const QPoint mid = ScalePoint(v, n, L / 2);
    // Column n is still untouched here, so the pixel at its middle is the face, a tick or the
    // background. Mixing with it tints the centre line, using the one colour sampled at the
    // middle.
    LineAcross(p, v, n, 4, L - 3, 1, BlendColor(c, CanvasPixel(mid.x(), mid.y()), 0.4));
  }
  if (FOwner->HasOutput()) {
    // Nine columns s - 4 to s + 4, from 1 to L - 1 across, take KnobColors[0] to [8] in that
    // order.
    const int s = FractionPos(OutFraction);
    for (int k = -4; k <= 4; ++k)
      LineAcross(p, v, s + k, 1, L - 1, 1, KnobColors[k + 4]);
    LineAcross(p, v, s, 4, L - 4, 1, KnobGroove);
    for (int across : {3, L - 4})
      p.fillRect(QRect(ScalePoint(v, s, across), QSize(1, 1)), KnobDots);
  }
}

// With ScaleStart 20 and ScaleEnd 140, x 50 gives (50 - 20) / 120 = 0.25, and on a vertical scale
// y 110 gives (140 - 110) / 120 = 0.25. Points beyond the ends give fractions outside [0, 1],
// which SetOutFraction clamps.
double TAnalogDisp::PointerFraction(const QPoint& pos) const {
  const double span = ScaleEnd - ScaleStart;
  const double f = Vertical() ? (ScaleEnd - pos.y()) / span : (pos.x() - ScaleStart) / span;
  return TPXGraphic::QuantizeFraction(f, SlideSpacing);
}

// A pointer outside the control across the scale puts the knob back at the value last sent. The
// result tells DragReleased not to send in that case.
bool TAnalogDisp::DragTo(const QPoint& pos) {
  const bool outside = TPXGraphic::OutsideAcross(pos, size(), FOwner->Orientation);
  SetOutFraction(outside ? FOwner->Normalize(FOwner->OutElement->Value) : PointerFraction(pos));
  return outside;
}

// Without an output side there is no knob, so the mouse does nothing.
bool TAnalogDisp::TakesDrags() const {
  return FOwner->HasOutput();
}

// While dragging, the read-out follows the knob but nothing is sent.
void TAnalogDisp::DragMoved(const QPoint& pos) {
  DragTo(pos);
  FOwner->ShowOutReadout(FOwner->Denormalize(OutFraction));
}

// A release inside sends the knob's value; LineOut stores it in OutElement->Value first, so the
// read-out then shows what was sent. A release outside shows the old value again.
void TAnalogDisp::DragReleased(const QPoint& pos) {
  if (!DragTo(pos)) FOwner->LineOut(OutFraction);
  FOwner->ShowOutReadout(FOwner->OutElement->Value);
}

// ---------------------------------------------------------------- element

TPXAnalogDisp::TPXAnalogDisp(TSheet* sheet) : TPXClass(sheet) {
  RuleKind = rkNumber;
  // The control and labels do not exist yet; Layout returns early for that case.
  resize(200, 40);
  Frame->SetBrushColor(0x00F0F0F0);
  Control = new TAnalogDisp(this);
  Graph = Control;
  // A caption gives way to its read-out, cut with an ellipsis; a read-out is cut only where the
  // element is too narrow for it altogether.
  InCaptionLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0, Qt::ElideRight);
  OutCaptionLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0, Qt::ElideRight);
  InValueLabel = MakeLabel(this, Qt::AlignRight | Qt::AlignVCenter, 0, Qt::ElideRight);
  OutValueLabel = MakeLabel(this, Qt::AlignRight | Qt::AlignVCenter, 0, Qt::ElideRight);
  // All four stay hidden until UpdateLabels decides which lines the mode and switches need.
  for (QLabel* label : {InCaptionLabel, OutCaptionLabel, InValueLabel, OutValueLabel})
    label->hide();
  InValueLabel->setText(QStringLiteral("0"));
  OutValueLabel->setText(QStringLiteral("0"));
  // Label 0 always exists: RebuildScaleLabels keeps it and adds Spacing more, and PlaceScaleLabels
  // relies on there being Spacing + 1 labels.
  ScaleLabels.push_back(MakeLabel(this, Qt::AlignLeft | Qt::AlignTop, 0));
  ScaleLabels[0]->hide();
  TimedRefresh = true;
  StaleCheck = true;
  // The order matters: the labels must exist before UpdateLabels measures line heights, and Layout
  // uses LabelBlockHeight and ScaleLabelHeight from UpdateLabels.
  RebuildScaleLabels();
  UpdateLabels();
  Layout();
  show();
  CreateEditComp();
}

void TPXAnalogDisp::UpdateDisplay() {
  // A shown value that is not a number leaves the needle and the read-out as they are.
  if (!ShownIsNumber) return;
  Control->SetInFraction(Normalize(ShownValue));
  if (ShowNumeric && HasInput()) ShowReadout(InValueLabel, ShownValue);
}

void TPXAnalogDisp::ResetValue() {
  RedisplayAfter([this] { Value = 0; });
}

void TPXAnalogDisp::NameChanged() {
  UpdateLabels();
  Layout();
}

std::string TPXAnalogDisp::Readout(double value) const {
  std::string text;
  // The unit follows the number only when ShowUnit is set; Decimal gives the digits after the
  // point.
  FormatReadout(value, Decimal, false, ShowUnit ? UnitText : std::string(), text);
  return text;
}

void TPXAnalogDisp::ShowOutReadout(double value) {
  if (ShowNumeric) ShowReadout(OutValueLabel, value);
}

void TPXAnalogDisp::ShowReadout(QLabel* label, double value) {
  const QString text = QString::fromStdString(Readout(value));
  // Unchanged text skips the caption placement that a new width would need.
  if (text == label->text()) return;
  label->setText(text);
  PlaceCaptionLines(); // a wider number moves its caption's cut
}

namespace {
/// A caption line: name, " in " unit (unless read-outs carry it), the rule behind its sign,
/// and "=" in front of a read-out.
std::string CaptionLine(bool showName, const std::string& name, const std::string& unitSuffix,
                        bool showRule, const std::string& sign, const std::string& rule,
                        bool numeric) {
  // For example, name "U", suffix " in V", rule sign "=" and rule "#5" give "U in V=#5" without
  // read-out and "U=#5=" with one; with neither name nor rule shown, a read-out stands alone.
  std::string t;
  if (showName) t = name;
  if (!numeric) t += unitSuffix;
  if (showRule) t += sign + rule;
  if (numeric && (showName || showRule)) t += "=";
  return t;
}
} // namespace

std::string TPXAnalogDisp::InCaptionText() const {
  if (!HasInput()) return {};
  // The input line puts "=" before its rule, the output line puts "->" before its target.
  return CaptionLine(ShowName, Denom, UnitSuffix(), ShowSource, "=", RuleText, ShowNumeric);
}

std::string TPXAnalogDisp::OutCaptionText() const {
  if (!HasOutput()) return {};
  return CaptionLine(ShowOutName, OutDenom(), UnitSuffix(), ShowOutSource, "->", OutSource(),
                     ShowNumeric);
}

void TPXAnalogDisp::UpdateLabels() {
  InCaptionLabel->setText(QString::fromStdString(InCaptionText()));
  OutCaptionLabel->setText(QString::fromStdString(OutCaptionText()));
  if (ShowNumeric) {
    if (HasInput()) InValueLabel->setText(QString::fromStdString(Readout(ShownValue)));
    if (HasOutput()) ShowOutReadout(OutElement->Value);
  }
  // In mdInOut the unit does not bring an output line of its own, since the input line already
  // covers it; in mdOut it does.
  const bool inLine = HasInput() && (ShowName || ShowUnit || ShowSource || ShowNumeric);
  const bool outLine = Mode == mdOut
                           ? (ShowOutName || ShowUnit || ShowOutSource || ShowNumeric)
                           : Mode == mdInOut && (ShowOutName || ShowOutSource || ShowNumeric);
  InCaptionLabel->setVisible(inLine);
  OutCaptionLabel->setVisible(outLine);
  InValueLabel->setVisible(HasInput() && ShowNumeric);
  OutValueLabel->setVisible(HasOutput() && ShowNumeric);
  // A hidden line takes height 0, so LabelBlockHeight counts shown lines only, and
  // PlaceCaptionLines puts an output line at the top when the input line is hidden.
  const int h = LineHeight(InCaptionLabel->font());
  const int inH = inLine ? h : 0, outH = outLine ? h : 0;
  InCaptionLabel->resize(InCaptionLabel->width(), inH);
  InValueLabel->resize(InValueLabel->width(), inH);
  OutCaptionLabel->resize(OutCaptionLabel->width(), outH);
  OutValueLabel->resize(OutValueLabel->width(), outH);
  LabelBlockHeight = inH + outH;
  // Without labels the horizontal control takes the full height below the captions.
  ScaleLabelHeight = ScaleLabeling ? LineHeight(ScaleLabels[0]->font()) : 0;
}

void TPXAnalogDisp::Layout() {
  if (!Control || ScaleLabels.empty()) return; // resize events during construction
  const int f = FrameWidth, W = width(), H = height();
  PlaceCaptionLines();

  // With captions the control starts 5 pixels below them: frame 1 and two 15-pixel lines give top
  // 36.
  const int top = LabelBlockHeight == 0 ? f : LabelBlockHeight + f + 5;
  if (Orientation == orVert) {
    const int ch = std::max(H - top - f, 0);
    // The scale occupies the middle three quarters: a control 160 long has its ends at 20 and 140.
    Control->SetScaleEnds(ch / 8, ch * 7 / 8);
    // Scale labels are placed before the control's width is set, because a vertical control's
    // width leaves room for MarkWidth, which PlaceScaleLabels measures.
    PlaceScaleLabels(top);
    const int cw = std::max(ScaleLabeling ? W - 2 * f - MarkWidth - 5 : W - 2 * f, 0);
    Control->setGeometry(f, top, cw, ch);
    // PlaceScaleLabels sets only the vertical position of a vertical scale's labels; their common
    // x, right of the control, is set here.
    ScaleLabelLeft = cw + f + 2;
    for (QLabel* label : ScaleLabels)
      label->move(ScaleLabelLeft, label->y());
  } else {
    const int cw = std::max(W - 2 * f, 0);
    Control->SetScaleEnds(cw / 8, cw * 7 / 8);
    PlaceScaleLabels(top);
    const int ch = std::max(H - top - f - ScaleLabelHeight, 0);
    Control->setGeometry(f, top, cw, ch);
    // On a horizontal scale, PlaceScaleLabels sets only x; the row of labels sits right below the
    // control.
    ScaleLabelTop = top + ch;
    for (QLabel* label : ScaleLabels)
      label->move(label->x(), ScaleLabelTop);
  }
}

void TPXAnalogDisp::PlaceCaptionLines() {
  const int f = FrameWidth, left = f + 5, right = width() - 5 - f;
  // The longest a caption may be: the inner width less the 5-pixel margin.
  const int cut = std::max(width() - 2 * f - 5, 0);
  const auto placeLine = [&](QLabel* caption, QLabel* value, int top) {
    int w = std::min(TextWidth(caption->font(), caption->text().toStdString()), cut);
    // The read-out keeps the room its number needs (as its label draws it); the caption gives
    // way where they would meet.
    if (!value->isHidden())
      w = CaptionRoomBeside(left, right, w, value->fontMetrics().horizontalAdvance(value->text()),
                            TextWidth(caption->font(), "  "));
    caption->setGeometry(left, top, w, caption->height());
    // The read-out takes all the room from the caption's end to the right margin, where its right
    // alignment places the number.
    value->setGeometry(left + w, top, std::max(right - left - w, 0), caption->height());
  };
  placeLine(InCaptionLabel, InValueLabel, f + 3);
  placeLine(OutCaptionLabel, OutValueLabel, f + 3 + InCaptionLabel->height());
}

std::string TPXAnalogDisp::ScaleText(double value) const {
  std::string text;
  // A value that cannot be turned into text gets an empty label.
  if (!FloatToStrOk(value, text)) return {};
  return FormatDecimals(text, Decimal, false);
}

void TPXAnalogDisp::PlaceScaleLabels(int controlTop) {
  // Relies on RebuildScaleLabels having made Spacing + 1 labels.
  const int n = static_cast<int>(ScaleLabels.size()) - 1; // = spacing
  if (n < 0) return;
  for (QLabel* label : ScaleLabels)
    label->hide();
  const bool vertical = Orientation == orVert;
  const int span = Control->ScaleEnd - Control->ScaleStart;
  const QFont& font = ScaleLabels[0]->font();
  const int h = LineHeight(font);
  // From minScale along the scale: rightwards from the start of a horizontal scale, upwards
  // from the lower end of a vertical one.
  const int origin = vertical ? controlTop + Control->ScaleEnd : Control->ScaleStart + FrameWidth;
  const int sign = vertical ? -1 : 1;
  std::vector<bool> placed(n + 1, false);
  const auto put = [&](int i, const std::string& text, int at) {
    QLabel* label = ScaleLabels[i];
    label->setText(QString::fromStdString(text));
    const int w = TextWidth(font, text);
    if (vertical)
      label->setGeometry(label->x(), at - h / 2, w, h);
    else
      label->setGeometry(at - w / 2, label->y(), w, h);
    // Labels are placed and measured even when labeling is off, so MarkWidth is the same either
    // way.
    label->setVisible(ScaleLabeling);
    placed[i] = true;
  };
  put(0, ScaleText(MinScale), origin);
  const double step = (MaxScale - MinScale) / n;
  double v = MinScale;
  int prevAt = origin, prevWidth = ScaleLabels[0]->width(), lastShown = 0;
  std::string text;
  for (int i = 1; i <= n; ++i) {
    // Label i therefore reads MinScale plus i steps summed one by one, rounding errors included.
    v += step; // accumulated, as the numbers are counted along
    const int at = origin + sign * (i * span / n);
    text = ScaleText(v);
    const int w = TextWidth(font, text);
    // A vertical label needs more than its height of room from the last shown one. A horizontal
    // label needs half of both widths plus 10: after a label 20 wide, one 30 wide needs more than
    // 30 pixels.
    const bool fits = vertical ? h < prevAt - at : (prevWidth + w + 10) / 2 < at - prevAt;
    if (!fits) continue;
    put(i, text, at);
    prevAt = at;
    prevWidth = w;
    lastShown = i;
  }
  // The end of the scale is numbered in place of the last number that fitted before it.
  if (lastShown != n && lastShown != 0) {
    ScaleLabels[lastShown]->hide();
    placed[lastShown] = false;
    put(n, text, origin + sign * span);
  }
  // The widest shown label; Layout and Turn make room for it beside a vertical scale.
  MarkWidth = 0;
  for (int i = 0; i <= n; ++i)
    if (placed[i]) MarkWidth = std::max(MarkWidth, ScaleLabels[i]->width());
}

void TPXAnalogDisp::RebuildScaleLabels() {
  // SetSpacing stores Control->Spacing before calling this, so the new count is used.
  const int n = Control->Spacing;
  while (static_cast<int>(ScaleLabels.size()) > 1) {
    delete ScaleLabels.back(); // owned by the element; gone before it is replaced
    ScaleLabels.pop_back();
  }
  // Every scale label takes the caption font, so SetFont must set the caption labels before
  // calling this.
  ApplyFont(ScaleLabels[0], FontOf(InCaptionLabel));
  for (int i = 1; i <= n; ++i) {
    QLabel* label = MakeLabel(this, Qt::AlignLeft | Qt::AlignTop, 0);
    ApplyFont(label, FontOf(InCaptionLabel));
    label->hide();
    ScaleLabels.push_back(label);
  }
}

TSendOutcome TPXAnalogDisp::LineOut(double f) {
  // The value is stored before sending so the read-out after a release shows it even when sending
  // fails.
  const double v = Denormalize(f);
  OutElement->Value = v;
  return SendOut(v);
}

// ---------------------------------------------------------------- setters

void TPXAnalogDisp::InstrumentChange(TInstrumentChange kind) {
  switch (kind) {
  case TInstrumentChange::Caption:
  case TInstrumentChange::Unit:
    RelayoutKeepingGraphSize();
    return;
  case TInstrumentChange::Mode:
    RelayoutKeepingGraphSize();
    Control->InvalidateLive();
    // The rows of the property page depend on HasInput and HasOutput through ShownIf, so the page
    // is rebuilt.
    PropertiesChanged(AsObject()); // the page shows the rows of the sides in use
    return;
  case TInstrumentChange::Orientation:
    Turn();
    return;
  case TInstrumentChange::Scale:
    Layout();
    // The new range moves the needle and the scale labels, so the value is shown again against it.
    RedisplayAfter([this] { SetValue(Value); });
    return;
  }
}

void TPXAnalogDisp::Turn() {
  // Ticks swap axes, so the cached face is painted again.
  Control->InvalidateFace();
  RememberGraphSize(true);
  const int f = FrameWidth, w = Control->width(), h = Control->height();
  // The control's length and thickness swap: a vertical control w wide and h high becomes h wide
  // and w high inside the frame, captions and labels. This is skipped while a file is loading.
  if (!FileLoad.Loading) {
    if (Orientation == orHorz)
      resize(2 * f + h, 2 * f + LabelBlockHeight + w + ScaleLabelHeight);
    else
      resize(2 * f + h + MarkWidth, 2 * f + LabelBlockHeight + w);
  }
  UpdateLabels();
  Layout();
  KeepGraphSize();
}

void TPXAnalogDisp::SetShowOutName(bool value) {
  ShowOutName = value;
  RelayoutKeepingGraphSize();
}

void TPXAnalogDisp::SetShowOutSource(bool value) {
  ShowOutSource = value;
  RelayoutKeepingGraphSize();
}

void TPXAnalogDisp::SetShowNumeric(bool value) {
  ShowNumeric = value;
  RelayoutKeepingGraphSize();
}

void TPXAnalogDisp::SetScaleLabeling(bool value) {
  // Labels change the room left for the control; Remember and KeepGraphSize bracket the relayout.
  RememberGraphSize();
  ScaleLabeling = value;
  RebuildScaleLabels();
  UpdateLabels();
  Layout();
  KeepGraphSize();
}

void TPXAnalogDisp::SetDecimal(int value) {
  // Decimal sets both the read-outs and the scale's numbers, so both are laid out again.
  Decimal = std::clamp(value, 0, MaxDecimals); // as the numeric display's
  UpdateLabels();
  Layout();
  SyncEditComp();
}

void TPXAnalogDisp::SetSpacing(int value) {
  // The label count follows Spacing, so the labels are rebuilt before they are placed.
  Control->Spacing = std::clamp(value, 1, MaxSpacing);
  RebuildScaleLabels();
  Layout();
  SyncEditComp();
}

void TPXAnalogDisp::SetSubspacing(int value) {
  Control->Subspacing = std::clamp(value, 1, MaxSpacing);
  Control->InvalidateFace();
  SyncEditComp();
}

void TPXAnalogDisp::SetThickness(double value) {
  // The needle is drawn one line per pixel of this width: a width without bound would hold
  // every repaint up. Not a number is ignored.
  if (std::isnan(value)) return;
  // The face's ticks use this width too, so the face is painted again.
  Control->Thickness = std::clamp(value, 0.0, MaxThickness);
  Control->InvalidateFace();
  SyncEditComp();
}

void TPXAnalogDisp::SetSubThickness(double value) {
  if (std::isnan(value)) return;
  Control->SubThickness = std::clamp(value, 0.0, MaxThickness);
  Control->InvalidateFace();
  SyncEditComp();
}

void TPXAnalogDisp::SetSlideSpacing(int value) {
  // Stored without a repaint: PointerFraction reads it only at the next drag.
  Control->SlideSpacing = value;
}

void TPXAnalogDisp::SetScaleBckGndColor(int32_t value) {
  // Background and scale colours belong to the face; the needle colour below only repaints the
  // live part.
  Control->ScaleBckGndColor = value;
  Control->InvalidateFace();
  SyncEditComp();
}

void TPXAnalogDisp::SetScaleColor(int32_t value) {
  Control->ScaleColor = value;
  Control->InvalidateFace();
  SyncEditComp();
}

void TPXAnalogDisp::SetNeedleColor(int32_t value) {
  Control->NeedleColor = value;
  Control->InvalidateLive();
  SyncEditComp();
}

void TPXAnalogDisp::SetFont(const TFontDesc& font) {
  for (QLabel* label : {InCaptionLabel, OutCaptionLabel, InValueLabel, OutValueLabel})
    ApplyFont(label, font);
  // The scale labels take their font from InCaptionLabel, which was just set.
  RebuildScaleLabels();
  UpdateLabels();
  Layout();
  SyncEditComp();
}

// ---------------------------------------------------------------- record and page

void TPXAnalogDisp::DescribeProperties(TPropertyTable& t) {
  // The rows of a side are shown only while the mode uses it.
  const TCondition input = [](TFLObject o) { return As<TPXAnalogDisp>(o)->HasInput(); };
  // Shared by the output side's rows, so those rows appear and vanish with the mode.
  const TCondition output = [](TFLObject o) { return As<TPXAnalogDisp>(o)->HasOutput(); };
  t.Title("Analoganzeige/-schieber");
  t.Line();
  // The input name's row belongs to the denomination entry, so the "showName" entry needs no row
  // of its own; the output side follows the same pattern.
  ElementEntries::Denom(t)
      .Row(InstrumentEntries::NameRow(InstrumentProps::ShowName))
      .ShownIf(input);
  InstrumentEntries::OutDenom(t)
      .Row(TextSwitchRow("Name Ausgang", "Zeigen", Props::ShowOutName))
      .ShownIf(output);
  ElementEntries::Source(t).Row(InstrumentEntries::RuleRow(false)).ShownIf(input);
  InstrumentEntries::OutSource(t).Row(OutputSwitchRow(Props::ShowOutSource)).ShownIf(output);
  InstrumentEntries::Unit(t);
  InstrumentEntries::ShowName(t);
  // These record entries have no rows; their switches are shown in the name and source rows above.
  t.Bool("showOutName", Props::ShowOutName);
  InstrumentEntries::ShowSource(t);
  t.Bool("showOutSource", Props::ShowOutSource);
  InstrumentEntries::ShowUnit(t);
  t.Line();
  GraphicEntries::Mode(t);
  GraphicEntries::Orientation(t);
  t.Line();
  t.Bool("showNumeric", Props::ShowNumeric).Row(SwitchRow("Numerischen Wert", "zeigen"));
  t.Bool("scaleLabeling", Props::ScaleLabeling).Row(SwitchRow("Skalenbeschriftung", "zeigen"));
  t.Line();
  ElementEntries::Placement(t);
  // The entry is written among the placement entries, but its row comes right after the scale
  // labeling switch on the page.
  t.Integer("decimal", Props::Decimal)
      .Row(NumberRow("Nachkommastellen"))
      .PageAfter("scaleLabeling");
  t.Line();
  GraphicEntries::ScaleRange(t);
  t.Line();
  // One row holds both divisions; the "subspacing" entry below only records its value.
  t.Integer("spacing", Props::Spacing).Row(TwinRow("Teilung", "Feinteilung", Props::Subspacing));
  t.Integer("subspacing", Props::Subspacing);
  t.Real("thickness", Props::Thickness).Row(TwinRow("Skalenstärke", "Fein", Props::SubThickness));
  t.Real("subThickness", Props::SubThickness);
  t.Line();
  // The slider's steps only matter with the output side.
  t.Integer("slideSpacing", Props::SlideSpacing)
      .Row(NumberRow("Schritte Schieber"))
      .EnabledIf([](TFLObject o, int) { return As<TPXAnalogDisp>(o)->HasOutput(); });
  t.Line();
  t.Font("font", Props::Font).Row(FontRow("Schriftart"));
  ElementEntries::BackColor(t);
  t.Color("scaleBckGndColor", Props::ScaleBckGndColor).Row(ColorRow("Skalenhintergrund"));
  // The row is placed after the font row on the page, and the scale colour's row after it.
  t.Color("needleColor", Props::NeedleColor).Row(ColorRow("Zeigerfarbe")).PageAfter("font");
  t.Color("scaleColor", Props::ScaleColor).Row(ColorRow("Skalenfarbe")).PageAfter("needleColor");
  ElementEntries::FrameColorAndWidth(t);
  ElementEntries::Description(
      t, 200,
      "Zeigt Zahlenwert, der sich aus der in Eingang definierten Berechnungsvorschrift "
      "bestimmt, auf einer Analogskala an (Modus Eingang). Alternativ kann das Instrument "
      "als Schieberegler konfiguriert werden (Modus Augang) oder beides gemischt (Modus "
      "Ein- und Ausgang). Eingangswerte müssen als Zahlenwert (\"F\") formatiert sein \r\n"
      "Bsp: Eingang \"#5\" führt mit Befehl \"#5F12;\" zur Darstellung des Wertes \"12\" auf "
      "der Skala.");
}
