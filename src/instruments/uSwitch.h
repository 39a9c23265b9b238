// One switch of the switch bar: a raised (released) or sunken, light blue (pressed) face of our
// own drawing with the switch's caption centred on it. Both faces are cached images, so
// pressing or releasing a switch only shows the other image.
#pragma once

#include "widgets/uCachedFace.h"

#include <QAbstractButton>

#include <string>

class TSwitch : public QAbstractButton {
public:
  /// A released switch with its number in the bar; it never takes the keyboard focus.
  TSwitch(QWidget* parent, int number);

  /// Shows the pressed or the released face; nothing when the state is unchanged.
  void SetPressed(bool pressed);
  bool Pressed() const { return FPressed; }

  /// The text drawn on the switch (shown as it is: no mnemonic).
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return FCaption; }

  /// The switch's place in the bar (0 to 9).
  const int Number;
  /// Faces painted so far (each face is painted again only after a caption, font or size
  /// change).
  int FacePaints = 0;
  /// Bytes the cached faces hold (a large switch keeps only the part it shows).
  qint64 BufferBytes() const {
    return FReleasedFace.Image().sizeInBytes() + FPressedFace.Image().sizeInBytes();
  }

protected:
  void paintEvent(QPaintEvent* event) override;
  /// A new font or text colour: both faces are painted again.
  void changeEvent(QEvent* event) override;

private:
  void PaintReleased(QPainter& p);
  void PaintPressed(QPainter& p);
  /// The caption in the switch's font and colour, centred, on a transparent background.
  void PaintCaption(QPainter& p);

  bool FPressed = false;
  std::string FCaption;
  TCachedFace FReleasedFace;
  TCachedFace FPressedFace;
};
