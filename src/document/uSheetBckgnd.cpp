// The background of one sheet: colours, picture loading and the four scaling modes.
#include "document/uSheetBckgnd.h"

#include "core/uFileLoader.h"
#include "document/uProjectPath.h"
#include "document/uSheet.h"
#include "widgets/uColors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {
constexpr int MaxExtent = 9000;

int Capped(double extent) {
  return static_cast<int>(std::lround(std::clamp(extent, 0.0, double(MaxExtent))));
}

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}
} // namespace

TSheetBckgnd::TSheetBckgnd(TSheet* sheet) : Sheet(sheet) {
  const QSize s = ScreenSize();
  PicWidth = s.width();
  PicHeight = s.height();
}

void TSheetBckgnd::ResetBackground() {
  const QSize s = ScreenSize();
  Picture.reset();
  ScaledPicture = QImage();
  DrawWidth = 0;
  DrawHeight = 0;
  RunColor = DefaultRunColor;
  EditColor = DefaultEditColor;
  PicFile.clear();
  PicWidth = s.width();
  PicHeight = s.height();
  PicMode = pmFixWidth;
  if (SheetTabs.SetTabColor) SheetTabs.SetTabColor(EditColor);
  Repaint();
}

void TSheetBckgnd::LoadPicture() {
  Picture.reset();
  if (PicFile.empty()) return;
  // A relative name is relative to the project directory, where the program stored it. Only a
  // regular file is read: a pipe or a device would block the program or never end.
  TPictureStore::Instance().Open(AbsoluteName(PicFile), Picture);
}

void TSheetBckgnd::ResizePicture() {
  if (!Picture) return;
  const QSize own = Picture->Own();
  const double r = static_cast<double>(own.width()) / own.height();
  double w = own.width(), h = own.height();
  switch (PicMode) {
  case pmStretch:
    w = PicWidth;
    h = PicHeight;
    break;
  case pmFixWidth:
    w = PicWidth;
    h = PicWidth / r;
    break;
  case pmFixHeight:
    w = PicHeight * r;
    h = PicHeight;
    break;
  default: // pmOrig
    break;
  }
  // A very narrow or very flat picture would scale to hundreds of millions of pixels: each
  // side stops at the element limit.
  DrawWidth = Capped(w);
  DrawHeight = Capped(h);
  ScaledPicture = QImage();
  if (DrawWidth <= 0 || DrawHeight <= 0) return;
  // The copy itself stays within a pixel budget; it is drawn stretched to the drawing size.
  QSize size(DrawWidth, DrawHeight);
  const double pixels = static_cast<double>(DrawWidth) * DrawHeight;
  if (pixels > MaxScaledPixels) {
    const double f = std::sqrt(MaxScaledPixels / pixels);
    size = QSize(std::max(1, static_cast<int>(DrawWidth * f)),
                 std::max(1, static_cast<int>(DrawHeight * f)));
  }
  if (TPictureStore::Instance().Need(Picture, size) != TPictureRead::Ok) return;
  ScaledPicture = Picture->Image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TSheetBckgnd::UpdateSizeRow() {
  PropertiesChanged(static_cast<TFLObject>(Sheet));
}

void TSheetBckgnd::Paint(QPainter& painter, const QRect& area, int32_t color) const {
  painter.fillRect(area, ColorToQColor(color));
  if (ScaledPicture.isNull() || !Sheet) return;
  const QSize visible = Sheet->viewport()->size();
  painter.drawImage(
      QRect(0, 0, std::min(DrawWidth, visible.width()), std::min(DrawHeight, visible.height())),
      ScaledPicture);
}

void TSheetBckgnd::SetRunColor(int32_t color) {
  RunColor = color;
  Repaint();
}

void TSheetBckgnd::SetEditColor(int32_t color) {
  EditColor = color;
  if (SheetTabs.SetTabColor && CurrentSheet)
    SheetTabs.SetTabColor(CurrentSheet->Background->EditColor);
  Repaint();
}

void TSheetBckgnd::SetPicFile(const std::string& name) {
  PicFile = name;
  LoadPicture();
  if (!Picture) {
    ScaledPicture = QImage();
    DrawWidth = 0;
    DrawHeight = 0;
  }
  ResizePicture();
  UpdateSizeRow();
  Repaint();
}

void TSheetBckgnd::SetPicMode(int mode) {
  if (mode != PicMode) {
    PicMode = mode;
    ResizePicture();
    UpdateSizeRow();
  }
  Repaint();
}

void TSheetBckgnd::SetPicWidth(int value) {
  if (value > MaxExtent) return;
  PicWidth = value;
  ResizePicture();
  UpdateSizeRow();
  Repaint();
}

void TSheetBckgnd::SetPicHeight(int value) {
  if (value > MaxExtent) return;
  PicHeight = value;
  ResizePicture();
  UpdateSizeRow();
  Repaint();
}

void TSheetBckgnd::Repaint() {
  if (Sheet && Sheet->Client()) Sheet->Client()->update();
}
