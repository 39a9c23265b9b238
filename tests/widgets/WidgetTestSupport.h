// Helpers of the widget tests: synthetic pointer events and pixel reads from grab().
#pragma once

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

/// Sends one mouse event of Type at Pos (widget coordinates) with the held Buttons.
inline void SendMouse(QWidget* W, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
                      Qt::MouseButtons Buttons) {
  const QPointF local(Pos);
  QMouseEvent e(Type, local, W->mapToGlobal(local), Button, Buttons, Qt::NoModifier);
  QApplication::sendEvent(W, &e);
}

inline void Press(QWidget* W, QPoint Pos, Qt::MouseButton Button = Qt::LeftButton) {
  SendMouse(W, QEvent::MouseButtonPress, Pos, Button, Button);
}

inline void MoveHeld(QWidget* W, QPoint Pos, Qt::MouseButton Button = Qt::LeftButton) {
  SendMouse(W, QEvent::MouseMove, Pos, Qt::NoButton, Button);
}

inline void Release(QWidget* W, QPoint Pos, Qt::MouseButton Button = Qt::LeftButton) {
  SendMouse(W, QEvent::MouseButtonRelease, Pos, Button, Qt::NoButton);
}

inline void Enter(QWidget* W) {
  const QPointF p(1, 1);
  QEnterEvent e(p, p, W->mapToGlobal(p));
  QApplication::sendEvent(W, &e);
}

inline void Leave(QWidget* W) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(W, &e);
}

/// The colour the widget shows at (X, Y), rendered through grab().
inline QColor PixelAt(QWidget* W, int X, int Y) {
  return QColor(W->grab().toImage().pixel(X, Y));
}

inline QColor Grey(int Level) {
  return QColor(Level, Level, Level);
}
