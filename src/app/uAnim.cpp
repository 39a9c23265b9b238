// The send feedback strip.
#include "app/uAnim.h"

TAnim* TAnim::Create(QWidget* c, int w, int h, int kind) {
  if (!c) return nullptr;
  return new TAnim(c, w, h, kind);
}

TAnim::TAnim(QWidget* c, int w, int h, int kind) {
  Bar = new TShape(c);
  Bar->setObjectName(QStringLiteral("Bar"));
  Bar->setGeometry(w - 80, 0, 40, h);
  Bar->SetPenVisible(false);
  switch (kind) {
  case akSent:
    Bar->SetBrushColor(QColor(0, 128, 0));
    break;
  case akNotConnected:
    Bar->SetBrushColor(QColor(255, 255, 0));
    break;
  case akInvalid:
    Bar->SetBrushColor(QColor(255, 0, 0));
    break;
  default:
    break; // the shape's default fill
  }
  Bar->show();
  Bar->raise();
  StepWidth = Bar->width() / 3;
  // A control that goes away takes the bar with it; the animation then ends too.
  connect(c, &QObject::destroyed, this, &TAnim::Finish);
  AnimTimer.setInterval(Interval);
  connect(&AnimTimer, &QTimer::timeout, this, &TAnim::AnimTick);
  AnimTimer.start();
}

TAnim::~TAnim() {
  if (Bar) Bar->deleteLater();
}

void TAnim::AnimTick() {
  if (Ticks >= Steps) return;
  if (Bar) Bar->move(Bar->x() + StepWidth, Bar->y());
  ++Ticks;
  if (Ticks >= Steps) Finish();
}

void TAnim::Finish() {
  AnimTimer.stop();
  if (Bar) Bar->hide();
  deleteLater();
}
