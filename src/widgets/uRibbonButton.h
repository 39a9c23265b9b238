// The ribbon button: a gradient face with border, picture and caption, in three states.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "widgets/uCachedFace.h"
#include "widgets/uWidgetCommon.h"

/// Button of the ribbon pages. Small buttons (30 high) show the picture left of the caption,
/// large ones (64 high, AlignHorz false) the picture centred above it.
class TRibbonButton : public TPointerWidget {
  Q_OBJECT
public:
  explicit TRibbonButton(QWidget* Parent = nullptr);

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  QImage Picture() const { return FPicture; }
  /// Shown in its natural size; pixels of the colour Alpha are left out.
  void SetPicture(const QImage& Value);
  QColor Alpha() const { return FAlpha; }
  void SetAlpha(const QColor& Value);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  int TextLeft() const { return FTextLeft; }
  void SetTextLeft(int Value);
  int TextTop() const { return FTextTop; }
  void SetTextTop(int Value);
  int PicLeft() const { return FPicLeft; }
  void SetPicLeft(int Value);
  int PicTop() const { return FPicTop; }
  void SetPicTop(int Value);
  bool AlignHorz() const { return FAlignHorz; }
  void SetAlignHorz(bool Value);

  /// Copies the picture's graphic (natural size) into the image drawn by the face.
  void RefreshPicture();
  /// RefreshPicture, then the face is drawn again.
  void Invalidate();
  /// The drawn face; painted again only after a change of state, property, font or size.
  const TCachedFace& Face() const { return FFace; }

  bool ButtonDown() const { return FButtonDown; }
  QColor CurTop() const { return FCurTop; }
  QColor CurBottom() const { return FCurBottom; }
  QColor CurBorder() const { return FCurBorder; }

  static constexpr QRgb NormalTop = 0xFFEEEEEE;     // (238, 238, 238)
  static constexpr QRgb NormalBottom = 0xFFE2E2E2;  // (226, 226, 226)
  static constexpr QRgb HoverTop = 0xFFE0F1FE;      // (224, 241, 254)
  static constexpr QRgb HoverBottom = 0xFFDAEFFE;   // (218, 239, 254)
  static constexpr QRgb PressedTop = 0xFFBDE2FD;    // (189, 226, 253)
  static constexpr QRgb PressedBottom = 0xFFB0DCFD; // (176, 220, 253)
  static constexpr QRgb NormalBorder = 0xFFB4B4B4;  // (180, 180, 180)
  static constexpr QRgb HoverBorder = 0xFF86A8D0;   // (134, 168, 208)
  static constexpr QRgb PressedBorder = 0xFF86A8D0; // (134, 168, 208)

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

private:
  void SetColors(QRgb Top, QRgb Bottom, QRgb Border);
  /// The face shows something else: drawn again at the next paint.
  void FaceChanged();
  void PaintFace(QPainter& P) const;

  QColor FCurTop{NormalTop};
  QColor FCurBottom{NormalBottom};
  QColor FCurBorder{NormalBorder};
  QColor FAlpha{192, 192, 192};
  QImage FPicture;
  QImage PictureImage;
  TCachedFace FFace{QImage::Format_RGB32};
  bool FButtonDown = false;
  QString FCaption;
  int FTextLeft = 30;
  int FTextTop = 30;
  int FPicLeft = 1;
  int FPicTop = 1;
  bool FAlignHorz = true;
};
