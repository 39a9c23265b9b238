// A plain rectangle control with an outline pen and a fill brush (status box,
// separators, the feedback bar of TAnim).
#pragma once

#include <QColor>
#include <QWidget>

class TShape : public QWidget {
  Q_OBJECT
public:
  explicit TShape(QWidget* parent = nullptr);

  /// Fill colour of the rectangle.
  void SetBrushColor(const QColor& c);
  QColor BrushColor() const { return FBrush; }
  /// Outline colour; the outline is one pixel wide and lies inside the bounds.
  void SetPenColor(const QColor& c);
  QColor PenColor() const { return FPen; }
  /// Without a pen only the fill is drawn.
  void SetPenVisible(bool visible);
  /// Without a brush only the outline is drawn.
  void SetBrushVisible(bool visible);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QColor FBrush = Qt::white;
  QColor FPen = Qt::black;
  bool FPenVisible = true;
  bool FBrushVisible = true;
};
