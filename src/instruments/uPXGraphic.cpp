// The shared pieces of the graphic instruments with a scale and two sides.
#include "instruments/uPXGraphic.h"

#include <algorithm>
#include <cmath>

TPXGraphic::TPXGraphic(TSheet* sheet) : TPXInstrument(sheet) {
  // The output side is created here for every graphic instrument, whatever its mode; Mode only
  // decides which sides are used, outlined and greyed.
  CreateOutElement();
}

void TPXGraphic::SetMode(int value) {
  SetAndTell(Mode, value, TInstrumentChange::Mode);
}

void TPXGraphic::SetOrientation(int value) {
  SetAndTell(Orientation, value, TInstrumentChange::Orientation);
}

void TPXGraphic::SetMinScale(double value) {
  SetScaleRange(value, MaxScale);
}

void TPXGraphic::SetMaxScale(double value) {
  SetScaleRange(MinScale, value);
}

void TPXGraphic::SetScaleRange(double minScale, double maxScale) {
  // Both single-end setters pass the other end unchanged, so setting an end to its current value
  // returns here without telling InstrumentChange or syncing the edit overlay.
  if (minScale == MinScale && maxScale == MaxScale) return;
  MinScale = minScale;
  MaxScale = maxScale;
  InstrumentChange(TInstrumentChange::Scale);
  SyncEditComp();
}

void TPXGraphic::RememberGraphSize(bool crosswise) {
  // With crosswise the sides swap: a graph 200 wide and 30 high is remembered as 30 wide and 200
  // high, the size it must have once turned vertical.
  SollGraphWidth = crosswise ? Graph->height() : Graph->width();
  SollGraphHeight = crosswise ? Graph->width() : Graph->height();
}

void TPXGraphic::RelayoutKeepingGraphSize() {
  RememberGraphSize();
  NameChanged();
  Layout();
  KeepGraphSize();
}

void TPXGraphic::KeepGraphSize() {
  if (!FileLoad.Loading) {
    // Each step grows or shrinks the element by the gap between the wanted and the actual graph
    // size: a graph 180 wide that should be 200 widens the element by 20. The loop ends early once
    // the sizes match.
    for (int step = 0; step < 2 && Graph->size() != QSize(SollGraphWidth, SollGraphHeight);
         ++step) {
      resize(width() + SollGraphWidth - Graph->width(),
             height() + SollGraphHeight - Graph->height());
      Layout(); // a hidden element gets its resize event only when shown
    }
  }
  SyncEditComp();
  if (OnMarkingChanged) OnMarkingChanged();
}

void TPXGraphic::ShowValiditySides() {
  // "in" outlines the element, "out" only OutElement, and "inOut" (the default branch) both of
  // them.
  switch (Mode) {
  case mdIn:
    ShowValidityOf({this});
    break;
  case mdOut:
    ShowValidityOf({OutElement});
    break;
  default:
    ShowValidityOf({this, OutElement});
    break;
  }
}

double TPXGraphic::QuantizeFraction(double f, int steps) {
  f = std::clamp(f, 0.0, 1.0);
  // Example: f 0.37 with steps 10 gives nearbyint(3.7) = 4, so 0.4; f 0.25 gives 2.5, which rounds
  // to 2, so 0.2.
  return std::nearbyint(steps * f) / steps;
}

bool TPXGraphic::OutsideAcross(const QPoint& pos, const QSize& size, int orientation) {
  // A vertical scale runs along y, so "across" means x. A position exactly on the width or height
  // still counts as inside.
  if (orientation == orVert) return pos.x() < 0 || pos.x() > size.width();
  return pos.y() < 0 || pos.y() > size.height();
}

// ---------------------------------------------------------------- table entries

namespace GraphicEntries {

TPropEntry& Mode(TPropertyTable& t) {
  return t.Enum("mode", {"in", "out", "inOut"}, GraphicProps::Mode)
      .Row(ChoiceRow("Modus", {"Eingang", "Ausgang", "Ein- und Ausgang"}));
}

TPropEntry& Orientation(TPropertyTable& t, TFLAccessor<int32_t> orientation) {
  return t.Enum("orientation", {"horz", "vert"}, std::move(orientation))
      .Row(ChoiceRow("Ausrichtung", {"Horizontal", "Vertikal"}));
}

void ScaleRange(TPropertyTable& t) {
  t.Real("minScale", GraphicProps::MinScale)
      .Row(PairRow("Skalenbereich", "Min", "Max", GraphicProps::MaxScale));
  t.Real("maxScale", GraphicProps::MaxScale);
}

} // namespace GraphicEntries
