// The send feedback strip: a short coloured bar that runs along the top edge of a control
// after a message was sent (green), could not be sent (yellow) or was invalid (red).
#pragma once

#include "protocol/uSendOutcome.h"
#include "widgets/uShape.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class TAnim : public QObject {
  Q_OBJECT
public:
  /// Starts a bar on control c (w: the control's width, h: bar height) in the colour of kind, a
  /// TSendOutcome; any other kind keeps the shape's default fill. The animation owns itself and
  /// is gone after six 25 ms steps; callers keep no reference.
  static TAnim* Create(QWidget* c, int w, int h, int kind);

  /// Moves the bar StepWidth pixels right; after the sixth step the animation ends.
  void AnimTick();

  QPointer<TShape> Bar; ///< child of the animated control; gone with it
  QTimer AnimTimer;
  int Ticks = 0;
  int StepWidth = 0;

  static constexpr int Interval = 25;
  static constexpr int Steps = 6;

private:
  TAnim(QWidget* c, int w, int h, int kind);
  ~TAnim() override;
  void Finish();
};
