// The send feedback strip.
#include "widgets/uAnim.h"

TAnim* TAnim::Create(QWidget* c, int w, int h, int kind) {
  if (!c) return nullptr;
  return new TAnim(c, w, h, kind);
}

TAnim::TAnim(QWidget* c, int w, int h, int kind) {
  Bar = new TShape(c);
  Bar->setObjectName(QStringLiteral("Bar"));
  Bar->setGeometry(w - 80, 0, 40, h);
  Bar->SetPenWidth(0);
  switch (kind) {
  case soSent:
    Bar->SetBrushColor(0x00008000); // green
    break;
  case soNotConnected:
    Bar->SetBrushColor(0x0000FFFF); // yellow
    break;
  case soInvalid:
    Bar->SetBrushColor(0x000000FF); // red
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
