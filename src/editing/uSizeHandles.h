// The grips around a single selected instrument in edit mode that resize it with the mouse, on
// the 10-pixel grid, one undo step per drag.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class TEditComp;

/// One grip: a small square on the selection's frame. Its side says which edges it moves: -1 the
/// left (top) edge, +1 the right (bottom) edge, 0 neither.
class TSizeHandle : public QWidget {
public:
  TSizeHandle(int sideX, int sideY);
  const int SideX, SideY;

  /// The bounds an overlay at start takes when the mouse moved by delta: the moved edges on
  /// the grid, within the sheet's positive area, at least one grid step wide and high.
  QRect Resized(const QRect& start, const QPoint& delta) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TEditComp* Target = nullptr;
  QRect Start;
  QPoint PressAt;
};

/// Shows the grips around the selection when it is one instrument in edit mode, else hides them.
void UpdateSizeHandles();
/// Hides the grips (the selection is being dragged).
void HideSizeHandles();
