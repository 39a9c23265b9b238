// The shared pieces of the graphic instruments with a scale and two sides.
#include "instruments/uPXGraphic.h"

#include "propertypanel/uPropertyEditor.h"

#include <algorithm>
#include <cmath>

TPXGraphic::TPXGraphic(TSheet* sheet) : TPXInstrument(sheet) {
  CreateOutElement();
}

void TPXGraphic::SetMode(int value) {
  Mode = value;
  ModeChanged();
}

void TPXGraphic::SetOrientation(int value) {
  if (value == Orientation) return;
  const int old = Orientation;
  Orientation = value;
  OrientationChanged(old);
}

void TPXGraphic::SetMinScale(double value) {
  MinScale = value;
  ScaleChanged();
}

void TPXGraphic::SetMaxScale(double value) {
  MaxScale = value;
  ScaleChanged();
}

void TPXGraphic::RememberGraphSize(bool crosswise) {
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
  return std::nearbyint(steps * f) / steps;
}

bool TPXGraphic::OutsideAcross(const QPoint& pos, const QSize& size, int orientation) {
  if (orientation == orVert) return pos.x() < 0 || pos.x() > size.width();
  return pos.y() < 0 || pos.y() > size.height();
}

// ---------------------------------------------------------------- record entries

namespace {
const std::vector<std::string> ModeNames = {"in", "out", "inOut"};
const std::vector<std::string> OrientationNames = {"horz", "vert"};
} // namespace

void RegisterMode() {
  FileLoad.Add<TFLEEnum>("mode", ModeNames, GraphicProps::Mode);
}

void RegisterOrientation(TFLAccessor<int32_t> orientation) {
  FileLoad.Add<TFLEEnum>("orientation", OrientationNames, std::move(orientation));
}

void RegisterScaleRange() {
  FileLoad.Add<TFLEReal>("minScale", GraphicProps::MinScale);
  FileLoad.Add<TFLEReal>("maxScale", GraphicProps::MaxScale);
}

// ---------------------------------------------------------------- property page rows

TEEEAuswahlbox* ListModeRow() {
  return TEEEAuswahlbox::Add("Modus", {"Eingang", "Ausgang", "Ein- und Ausgang"},
                             GraphicProps::Mode);
}

TEEEAuswahlbox* ListOrientationRow(TFLAccessor<int32_t> orientation) {
  return TEEEAuswahlbox::Add("Ausrichtung", {"Horizontal", "Vertikal"}, std::move(orientation));
}

TEEERealPaar* ListScaleRangeRow() {
  return TEEERealPaar::Add("Skalenbereich", "Min", "Max", GraphicProps::MinScale,
                           GraphicProps::MaxScale);
}
