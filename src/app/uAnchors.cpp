// Keeps anchored child controls at fixed distances from their parent's edges.
#include "app/uAnchors.h"

#include <QEvent>

namespace {

// Left and Top are the child's position; Right and Bottom the gaps to the parent's right and
// bottom edges, taken when it is added or re-measured.
struct TAnchoredChild {
  QWidget* Child;
  int Anchors;
  int Left, Top, Right, Bottom; // distances to the parent's edges when anchored
  bool Client;
};

/// One per parent: watches its resize events and moves the anchored children.
class TAnchorKeeper : public QObject {
public:
  explicit TAnchorKeeper(QWidget* parent) : QObject(parent), FParent(parent) {
    parent->installEventFilter(this);
  }

  void Add(QWidget* child, int anchors, bool client) {
    // Removing first means adding the same child again replaces its entry instead of holding it
    // twice.
    Remove(child);
    TAnchoredChild a{child, anchors, 0, 0, 0, 0, client};
    Measure(a);
    FChildren.push_back(a);
    // The entry goes when the child is destroyed, so Apply never reaches a deleted widget.
    connect(child, &QObject::destroyed, this, [this, child] { Remove(child); });
    // A client child fills the parent at once; others move only on the parent's next resize.
    if (client) Apply(FChildren.back());
  }

  void Remove(QWidget* child) {
    for (auto it = FChildren.begin(); it != FChildren.end(); ++it)
      if (it->Child == child) {
        FChildren.erase(it);
        return;
      }
  }

  void Remeasure(QWidget* child) {
    for (TAnchoredChild& a : FChildren)
      if (a.Child == child) Measure(a);
  }

  // The keeper is a child of the parent, found by scanning its children and created on first use;
  // the parent then owns it.
  static TAnchorKeeper* Of(QWidget* parent) {
    for (QObject* o : parent->children())
      if (auto* k = dynamic_cast<TAnchorKeeper*>(o)) return k;
    return new TAnchorKeeper(parent);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FParent && event->type() == QEvent::Resize)
      for (TAnchoredChild& a : FChildren)
        Apply(a);
    // Returning false lets the parent handle its resize as usual.
    return false;
  }

private:
  void Measure(TAnchoredChild& a) const {
    const QRect g = a.Child->geometry();
    a.Left = g.left();
    a.Top = g.top();
    // E.g. parent width 400, child at x 300 with width 80: Right = 20.
    a.Right = FParent->width() - (g.x() + g.width());
    a.Bottom = FParent->height() - (g.y() + g.height());
  }

  void Apply(const TAnchoredChild& a) const {
    const int pw = FParent->width();
    const int ph = FParent->height();
    if (a.Client) {
      a.Child->setGeometry(0, 0, pw, ph);
      return;
    }
    QRect g = a.Child->geometry();
    int x = g.x(), w = g.width(), y = g.y(), h = g.height();
    // With both side anchors the width stretches: the parent grows to 500 with Left 300, Right 20,
    // so w = 180; with the right anchor only, the width stays 80 and x = 500 - 20 - 80 = 400;
    // otherwise x is left as it is.
    if ((a.Anchors & akLeft) && (a.Anchors & akRight)) {
      x = a.Left;
      w = pw - a.Left - a.Right;
    } else if (a.Anchors & akRight) {
      x = pw - a.Right - w;
    }
    if ((a.Anchors & akTop) && (a.Anchors & akBottom)) {
      y = a.Top;
      h = ph - a.Top - a.Bottom;
    } else if (a.Anchors & akBottom) {
      y = ph - a.Bottom - h;
    }
    // Clamped at zero when the parent shrinks below the two gaps.
    a.Child->setGeometry(x, y, qMax(0, w), qMax(0, h));
  }

  QWidget* FParent;
  std::vector<TAnchoredChild> FChildren;
};

} // namespace

void Anchor(QWidget* child, int anchors) {
  // A child without a parent widget is ignored.
  if (!child->parentWidget()) return;
  TAnchorKeeper::Of(child->parentWidget())->Add(child, anchors, false);
}

void AlignClient(QWidget* child) {
  if (!child->parentWidget()) return;
  TAnchorKeeper::Of(child->parentWidget())->Add(child, akAll, true);
}

void Unanchor(QWidget* child) {
  if (!child->parentWidget()) return;
  TAnchorKeeper::Of(child->parentWidget())->Remove(child);
}

void Reanchor(QWidget* child) {
  if (!child->parentWidget()) return;
  // Re-measuring after code moved the child keeps the new distances from then on.
  TAnchorKeeper::Of(child->parentWidget())->Remeasure(child);
}
