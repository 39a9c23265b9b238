// The label that cuts with an ellipsis.
#include "widgets/uElidingLabel.h"

#include <QPainter>
#include <QStyle>

TElidingLabel::TElidingLabel(QWidget* parent, Qt::TextElideMode mode)
    : QLabel(parent), FMode(mode) {}

void TElidingLabel::SetElideMode(Qt::TextElideMode mode) {
  if (mode == FMode) return;
  FMode = mode;
  update();
}

bool TElidingLabel::Fits() const {
  return fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
}

QString TElidingLabel::ShownText() const {
  if (FMode == Qt::ElideNone || Fits()) return text();
  return fontMetrics().elidedText(text(), FMode, contentsRect().width());
}

void TElidingLabel::paintEvent(QPaintEvent* event) {
  // A label of one line of plain text, as every instrument label is; the rest draws as usual.
  if (FMode == Qt::ElideNone || wordWrap() || textFormat() != Qt::PlainText || Fits()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(),
                        QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}
