// A text label that cuts a text too wide for it with an ellipsis ("Tempera…") instead of
// clipping it in the middle of a letter, so that what stays readable is never mistaken for the
// whole text.
#pragma once

#include <QLabel>

class TElidingLabel : public QLabel {
public:
  /// mode Qt::ElideNone: a plain label that clips.
  explicit TElidingLabel(QWidget* parent, Qt::TextElideMode mode = Qt::ElideRight);

  void SetElideMode(Qt::TextElideMode mode);
  Qt::TextElideMode ElideMode() const { return FMode; }
  /// The text as drawn: the whole text while it fits, else cut with "…" (never wider than the
  /// label); the whole text without an elide mode.
  QString ShownText() const;
  /// The whole text fits.
  bool Fits() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Qt::TextElideMode FMode;
};
