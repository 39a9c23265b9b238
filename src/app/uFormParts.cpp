// Building blocks of the main window's rows and pages.
#include "app/uFormParts.h"

#include "widgets/IconButton.h"
#include "widgets/uRibbonButton.h"

#include <QAbstractButton>

// Without auto-fill the Window colour set in the palette would not be painted.
void SetColor(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& r) {
  auto* p = new QFrame(parent);
  p->setObjectName(QString::fromLatin1(name));
  p->setFrameShape(QFrame::NoFrame);
  p->setGeometry(r);
  return p;
}

// The pen colour is used for both the outline and the fill, so the rectangle shows as one solid
// line.
TShape* MakeLine(QWidget* parent, const QRect& r, int32_t pen, const char* name) {
  auto* s = new TShape(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setGeometry(r);
  s->SetPenColor(pen);
  s->SetBrushColor(pen);
  return s;
}

// Each button kind that the widget matches is wired separately; a widget of none of the three
// kinds gets no handler, and the Qt connection ends when context is destroyed.
void OnClick(QWidget* w, QObject* context, const std::function<void()>& handler) {
  if (auto* r = qobject_cast<TRibbonButton*>(w)) r->OnClick = [handler](QObject*) { handler(); };
  if (auto* i = qobject_cast<TIconButton*>(w)) i->OnClick = [handler](QObject*) { handler(); };
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    QObject::connect(b, &QAbstractButton::clicked, context, [handler] { handler(); });
}

// Loads "<name>.png" from the program's :/images resource folder; a name with no such resource
// gives a null image.
QImage PictureOf(const char* name) {
  return QImage(QStringLiteral(":/images/") + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// The name is used as both the objectName and the picture name; the button is 29 by 29 px, at x on
// the parent's top edge.
QWidget* MakeIconButton(QWidget* parent, const char* name, int x, const QString& tip) {
  auto* b = new TIconButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  b->setGeometry(x, 0, 29, 29);
  b->SetAlpha(Silver);
  b->SetPicture(PictureOf(name));
  return b;
}
