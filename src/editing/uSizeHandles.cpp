// The grips that resize a single selected instrument with the mouse.
#include "editing/uSizeHandles.h"

#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "document/uUndo.h"
#include "editing/uEditMode.h"
#include "propertypanel/uPropertyEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <array>

namespace {

constexpr int GridStep = 10;
constexpr int HandleSize = 7;
/// The grips sit on the middle of the selection frame, which lies 3 pixels around the overlay.
constexpr int FrameMiddle = 2;

/// The eight grips: corners and edge middles, made once and moved to the layer of the selection.
std::array<QPointer<TSizeHandle>, 8> Handles;

int ToGrid(int v) {
  return std::max(0, (v + GridStep / 2) / GridStep * GridStep);
}

/// Where a grip of side (sx, sy) lies on the frame of r.
QPoint HandleCentre(const QRect& r, int sx, int sy) {
  const int x = sx < 0 ? r.left() - FrameMiddle : sx > 0 ? r.right() + FrameMiddle : r.center().x();
  const int y = sy < 0 ? r.top() - FrameMiddle : sy > 0 ? r.bottom() + FrameMiddle : r.center().y();
  return {x, y};
}

Qt::CursorShape CursorFor(int sx, int sy) {
  if (sx == 0) return Qt::SizeVerCursor;
  if (sy == 0) return Qt::SizeHorCursor;
  return sx == sy ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
}

void MakeHandles() {
  if (Handles[0]) return;
  int i = 0;
  for (int sy = -1; sy <= 1; ++sy)
    for (int sx = -1; sx <= 1; ++sx)
      if (sx != 0 || sy != 0) Handles[i++] = new TSizeHandle(sx, sy);
}

} // namespace

TSizeHandle::TSizeHandle(int sideX, int sideY) : QWidget(nullptr), SideX(sideX), SideY(sideY) {
  setObjectName(QStringLiteral("SizeHandle%1%2").arg(sideX + 1).arg(sideY + 1));
  resize(HandleSize, HandleSize);
  setCursor(CursorFor(sideX, sideY));
  setFocusPolicy(Qt::NoFocus);
}

QRect TSizeHandle::Resized(const QRect& start, const QPoint& delta) const {
  int left = start.left(), top = start.top();
  int right = start.left() + start.width(), bottom = start.top() + start.height();
  if (SideX < 0) left = std::min(ToGrid(left + delta.x()), right - GridStep);
  if (SideX > 0) right = std::max(ToGrid(right + delta.x()), left + GridStep);
  if (SideY < 0) top = std::min(ToGrid(top + delta.y()), bottom - GridStep);
  if (SideY > 0) bottom = std::max(ToGrid(bottom + delta.y()), top + GridStep);
  // An edge that cannot reach the grid inside the sheet stays where it was.
  left = std::max(0, left);
  top = std::max(0, top);
  return QRect(left, top, right - left, bottom - top);
}

void TSizeHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(Qt::white);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Marked.size() != 1) return;
  Target = Marked.front();
  Start = Target->geometry();
  PressAt = event->globalPosition().toPoint();
  TPropertyEditor::HidePanel(); // its size fields follow on release
}

void TSizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!Target) return;
  const QRect r = Resized(Start, event->globalPosition().toPoint() - PressAt);
  if (r == Target->geometry()) return;
  Target->setGeometry(r);
  RefreshMarks(); // frame and grips follow the overlay
}

void TSizeHandle::mouseReleaseEvent(QMouseEvent*) {
  TEditComp* target = Target;
  Target = nullptr;
  if (!target) return;
  const QRect r = target->geometry();
  TPXElement* e = target->Element;
  if (r != Start) {
    // Each setter puts the overlay back onto the instrument: the bounds were taken first.
    const TUndoChange change(e->Sheet(), QStringLiteral("Größe ändern"));
    e->SetLeft(r.x());
    e->SetTop(r.y());
    e->SetWidth(r.width());
    e->SetHeight(r.height());
  }
  if (e->Sheet()) e->Sheet()->UpdateExtent();
  RefreshMarks(); // the instrument may have kept a size of its own
  TPropertyEditor::ShowListing(e->GetListing(), e->AsObject());
}

void UpdateSizeHandles() {
  if (!EditMode || Marked.size() != 1) {
    HideSizeHandles();
    return;
  }
  MakeHandles();
  TEditComp* o = Marked.front();
  QWidget* layer = o->parentWidget();
  for (TSizeHandle* h : Handles) {
    if (h->parentWidget() != layer) h->setParent(layer);
    h->move(HandleCentre(o->geometry(), h->SideX, h->SideY) -
            QPoint(HandleSize / 2, HandleSize / 2));
    h->show();
    h->raise();
  }
}

void HideSizeHandles() {
  for (TSizeHandle* h : Handles)
    if (h) h->hide();
}
