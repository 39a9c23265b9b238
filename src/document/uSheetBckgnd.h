// The background of one sheet: run and edit colours and an optional picture scaled four ways.
#pragma once

#include "widgets/uPictureFile.h"

#include <QImage>

class QPainter;
class QRect;

#include <cstdint>
#include <functional>
#include <string>

class TSheet;

class TSheetBckgnd {
public:
  /// The values of PicMode: how the picture is scaled (record words "stretch", "fixWidth",
  /// "fixHeight", "orig").
  static constexpr int pmStretch = 0;   ///< to PicWidth x PicHeight
  static constexpr int pmFixWidth = 1;  ///< to PicWidth, height by the picture's ratio
  static constexpr int pmFixHeight = 2; ///< to PicHeight, width by the picture's ratio
  static constexpr int pmOrig = 3;      ///< the picture's own size

  explicit TSheetBckgnd(TSheet* sheet);

  /// Everything back to the defaults, pictures emptied; the tab bar takes EditColor.
  void ResetBackground();
  /// Opens Picture from PicFile (resolved against the project directory; shared with every
  /// other user of the file); failure: no picture.
  void LoadPicture();
  /// Computes DrawWidth/DrawHeight from PicMode (each at most 9000) and scales Picture into
  /// ScaledPicture (at most MaxScaledPixels); a picture too large for the budget of the
  /// project's pictures is not shown.
  void ResizePicture();
  /// The sizes shown on the sheet's page follow (when the page shows this sheet).
  void UpdateSizeRow();
  /// Paints the background onto area of the sheet or its edit layer: the fill colour (RunColor
  /// or EditColor), then the scaled picture from the top left corner, squeezed into the sheet's
  /// visible area when the sheet is smaller than the picture.
  void Paint(QPainter& painter, const QRect& area, int32_t color) const;

  void SetRunColor(int32_t color);
  void SetEditColor(int32_t color);
  void SetPicFile(const std::string& name);
  void SetPicMode(int mode);
  /// Values above 9000 are ignored.
  void SetPicWidth(int value);
  void SetPicHeight(int value);

  /// The width and height shown in the size row: drawn sizes where the mode derives them.
  int ShownWidth() const {
    return PicMode == pmFixHeight || PicMode == pmOrig ? DrawWidth : PicWidth;
  }
  int ShownHeight() const {
    return PicMode == pmFixWidth || PicMode == pmOrig ? DrawHeight : PicHeight;
  }

  /// The project's copy of the file (decoded at the size it is drawn at).
  TPictureHandle Picture;
  QImage ScaledPicture;
  TSheet* Sheet;
  int DrawWidth = 0;
  int DrawHeight = 0;
  int32_t RunColor = DefaultRunColor;
  int32_t EditColor = DefaultEditColor;
  std::string PicFile;
  int PicWidth = 0;
  int PicHeight = 0;
  int PicMode = pmFixWidth;

  /// The scaled picture holds at most this many pixels (64 MiB); a larger one is drawn from a
  /// smaller copy, stretched.
  static constexpr int64_t MaxScaledPixels = 16 << 20;
  static constexpr int32_t DefaultRunColor = 0x00E9DCD1;
  static constexpr int32_t DefaultEditColor = 0x00D2EAEC;

private:
  void Repaint();
};
