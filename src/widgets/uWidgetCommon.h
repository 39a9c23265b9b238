// Event types and small image helpers shared by the owner-drawn tab bars and buttons.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <functional>

class QLineEdit;

/// A plain notification; Sender is the control that fires it.
using TNotifyEvent = std::function<void(QObject* Sender)>;
/// Mouse press or release on a control: button, modifier keys, position in the control.
using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;
/// Pointer movement over a control: held buttons, modifier keys, position in the control.
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::MouseButtons Buttons,
                                           Qt::KeyboardModifiers Shift, int X, int Y)>;

/// Registers the pictures of src/resources/images.qrc (":/images/<name>.png"). They live in a
/// static library, so they must be registered explicitly; the tab bars and buttons call it
/// themselves, and so may anyone who loads a picture before creating one of them.
void InitImageResources();

/// Keeps the text of Edit on one line: a line break pasted, dropped or set becomes a blank.
void KeepSingleLine(QLineEdit* Edit);

/// Copy of Source in which every pixel of exactly the colour Key is fully transparent.
/// The pictures are drawn on a key colour, as the form designer's bitmaps were.
QImage ColorKeyed(const QImage& Source, const QColor& Key);

/// Base of the two buttons: tells them when the pointer enters and leaves, also while a mouse
/// button is held. The pointer is then grabbed and the window system reports the crossing
/// only at the release, so the buttons follow it through TrackPointer.
class TPointerWidget : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;

  bool PointerInside() const { return FPointerInside; }

protected:
  /// Called with PointerInside already true.
  virtual void MouseEnter() = 0;
  /// Called with PointerInside already false.
  virtual void MouseLeave() = 0;
  /// While a button is held: enters or leaves as the pointer at Pos crosses the edge.
  void TrackPointer(const QPoint& Pos);

  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  bool FPointerInside = false;
};
