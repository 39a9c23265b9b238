// The rectangle shape control: a fill colour and an outline of a given width drawn inside the
// bounds with mitred corners. Instrument frames, the status box, separator lines and the bar of
// the send feedback strip are shapes.
#pragma once

#include <QWidget>

#include <cstdint>

class TShape : public QWidget {
  Q_OBJECT
public:
  explicit TShape(QWidget* parent = nullptr);

  /// Fill colour, a platform colour ($00BBGGRR or a system colour), kept as given.
  void SetBrushColor(int32_t color);
  int32_t BrushColor() const { return FBrushColor; }
  /// Outline colour, a platform colour.
  void SetPenColor(int32_t color);
  int32_t PenColor() const { return FPenColor; }
  /// Outline width in pixels; 0 draws the fill only.
  void SetPenWidth(int width);
  int PenWidth() const { return FPenWidth; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int32_t FBrushColor = 0x00FFFFFF;
  int32_t FPenColor = 0x00000000;
  int FPenWidth = 1;
};
