// The flat icon button of the icon row and the view bars: a scaled picture on a panel
// whose colour follows the pointer.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "widgets/uWidgetCommon.h"

/// A 29 x 29 flat button: its picture is stretched to the control less a one-pixel margin,
/// pixels of the colour Alpha are left out.
class TIconButton : public TPointerWidget {
  Q_OBJECT
public:
  explicit TIconButton(QWidget* Parent = nullptr);

  /// Reported when a left press is released over the button.
  TNotifyEvent OnClick;

  QImage Picture() const { return FPicture; }
  /// Stores the picture and rebuilds the scaled image at once.
  void SetPicture(const QImage& Value);
  QColor Alpha() const { return FAlpha; }
  void SetAlpha(const QColor& Value);
  /// Stored only; the button shows no text.
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  /// The panel colour; while the pointer is over the button it is the hover colour.
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Value);
  bool BevelLowered() const { return FBevelLowered; }
  /// The picture as drawn at (1, 1): (W - 2) x (H - 2).
  QImage IconImage() const { return FIconImage; }

  static constexpr QRgb HoverColor = 0xFFD2EDFB;   // (210, 237, 251)
  static constexpr QRgb PressedColor = 0xFFC2E7FA; // (194, 231, 250)

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  void BuildIconImage();

  QColor EnterColor;
  QColor DownColor;
  QColor FAlpha{192, 192, 192};
  QImage FPicture;
  QImage FIconImage;
  QString FCaption;
  QColor FColor{192, 192, 192};
  bool FBevelLowered = false;
  bool FButtonDown = false;
};
