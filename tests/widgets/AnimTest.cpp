// The send feedback strip: where its bar starts, how it moves, when it is gone.
#include "widgets/uAnim.h"
#include "widgets/uColors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

QList<TShape*> Bars(QWidget* c) {
  return c->findChildren<TShape*>(QStringLiteral("Bar"), Qt::FindDirectChildrenOnly);
}

void FlushDeletes() {
  // Only deferred deletes are delivered, which removes bars and animations that scheduled their
  // own deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(Anim, BarColourStartAndSizeByKind) {
  struct TCase {
    int Width, Height, Kind;
    QColor Color;
    int StartX;
  };
  // The expected start is the width less 80: 120 gives 40, 125 gives 45, 60 gives -20, 200 gives
  // 120; the bar is always 40 wide.
  const TCase cases[] = {
      {120, 6, 1, QColor(0, 128, 0), 40},    {120, 6, 2, QColor(255, 255, 0), 40},
      {125, 6, 3, QColor(255, 0, 0), 45},    {60, 6, 1, QColor(0, 128, 0), -20},
      {200, 4, 2, QColor(255, 255, 0), 120},
  };
  for (const TCase& c : cases) {
    QWidget control;
    control.resize(c.Width, 30);
    TAnim* anim = TAnim::Create(&control, c.Width, c.Height, c.Kind);
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->Bar);
    EXPECT_EQ(anim->Bar->geometry(), QRect(c.StartX, 0, 40, c.Height)) << c.Width;
    EXPECT_EQ(ColorToQColor(anim->Bar->BrushColor()), c.Color) << c.Kind;
    EXPECT_EQ(anim->StepWidth, 13);
    EXPECT_EQ(anim->AnimTimer.interval(), 25);
    EXPECT_TRUE(anim->AnimTimer.isActive());
  }
  FlushDeletes();
}

TEST(Anim, SixStepsOfThirteenPixelsThenGone) {
  QWidget control;
  control.resize(120, 30);
  TAnim* anim = TAnim::Create(&control, 120, 6, 1);
  anim->AnimTimer.stop(); // the test drives the steps itself
  // Each tick moves the bar 13 pixels from 40: 53, 66, 79, 92, 105; the sixth would reach 118.
  const int expected[] = {53, 66, 79, 92, 105};
  for (int x : expected) {
    anim->AnimTick();
    ASSERT_EQ(anim->Bar->x(), x);
  }
  anim->AnimTick(); // the sixth step ends it: left edge 2 pixels from the right edge
  FlushDeletes();
  // A second pass delivers deletes posted while the first pass ran.
  FlushDeletes();
  EXPECT_TRUE(Bars(&control).isEmpty());
}

TEST(Anim, SeveralBarsOnOneControlRunIndependently) {
  QWidget control;
  control.resize(120, 30);
  TAnim* first = TAnim::Create(&control, 120, 6, 1);
  first->AnimTimer.stop();
  first->AnimTick();
  first->AnimTick();
  TAnim* second = TAnim::Create(&control, 120, 6, 3);
  second->AnimTimer.stop();
  // Two ticks moved the first bar from 40 to 66; the second bar still sits at its start, 40.
  EXPECT_EQ(first->Bar->x(), 66);
  EXPECT_EQ(second->Bar->x(), 40);
  EXPECT_EQ(Bars(&control).size(), 2);
  for (int i = 0; i < 4; ++i)
    first->AnimTick();
  FlushDeletes();
  FlushDeletes();
  ASSERT_EQ(Bars(&control).size(), 1);
  EXPECT_EQ(ColorToQColor(Bars(&control).first()->BrushColor()), QColor(255, 0, 0));
}

TEST(Anim, ControlGoingAwayEndsTheAnimation) {
  auto control = std::make_unique<QWidget>();
  control->resize(120, 30);
  // QPointer turns null when the TAnim is destroyed, which the test uses to see the animation end
  // with its control.
  QPointer<TAnim> anim = TAnim::Create(control.get(), 120, 6, 1);
  control.reset();
  FlushDeletes();
  EXPECT_TRUE(anim.isNull());
}
