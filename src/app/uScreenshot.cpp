// Rendering the main window, with the menus and dialogs open over it, to a PNG for layout checks.
#include "app/uScreenshot.h"

#include "app/uMain.h"
#include "document/uSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int MaxSeconds = 24 * 60 * 60;
constexpr int MaxSheet = 999;

/// A left click at a point of the main window, delivered to the control that lies on top there,
/// as the window system delivers a user's click.
void ClickAt(const QPoint& at) {
  QWidget* target = MainForm->childAt(at);
  if (!target) target = MainForm;
  const QPointF local = target->mapFrom(MainForm, at);
  const QPointF global = MainForm->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

/// The mouse moved to a point of the main window without a button (what follows the mouse
/// shows, such as a chart's read-out), or a right click there (a context menu opens).
void PointAt(const QPoint& at, bool rightClick) {
  QWidget* target = MainForm->childAt(at);
  if (!target) target = MainForm;
  const QPoint local = target->mapFrom(MainForm, at);
  const QPoint global = MainForm->mapToGlobal(at);
  if (rightClick) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, local, global);
    QApplication::sendEvent(target, &menu);
    return;
  }
  QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(target, &move);
}

/// "X,Y": a point of the main window.
bool ParsePoint(const QString& text, QPoint& at) {
  const QStringList xy = text.split(QLatin1Char(','));
  bool okX = false, okY = false;
  if (xy.size() == 2) at = QPoint(xy[0].toInt(&okX), xy[1].toInt(&okY));
  return okX && okY && MainForm->rect().contains(at);
}

/// Clicks a button or check box, chooses a menu item, or clicks at the centre of any other
/// visible control of the main window, or at a point "X,Y" of it. False: nothing of that name.
bool Click(const QString& name) {
  for (const QString& kind : {QStringLiteral("hover:"), QStringLiteral("right:")}) {
    QPoint at;
    if (!name.startsWith(kind)) continue;
    if (!ParsePoint(name.mid(kind.size()), at)) return false;
    PointAt(at, kind == QLatin1String("right:"));
    return true;
  }
  if (auto* button = MainForm->findChild<QAbstractButton*>(name)) {
    button->click();
    return true;
  }
  if (auto* action = MainForm->findChild<QAction*>(name)) {
    for (QObject* o : action->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(o)) menu->hide(); // the item was chosen
    action->trigger();
    return true;
  }
  if (auto* w = MainForm->findChild<QWidget*>(name); w && w->isVisible()) {
    ClickAt(w->mapTo(MainForm, w->rect().center()));
    return true;
  }
  QPoint at;
  if (!ParsePoint(name, at)) return false;
  ClickAt(at);
  return true;
}

/// The main window with the windows open over it (menus, dialogs), each at its place; the
/// picture grows where one of them reaches beyond the main window.
QImage Picture() {
  QList<QWidget*> over;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != MainForm && w->isVisible()) over.push_back(w);
  // Menus lie over dialogs.
  std::stable_sort(over.begin(), over.end(), [](QWidget* a, QWidget* b) {
    return a->windowType() != Qt::Popup && b->windowType() == Qt::Popup;
  });
  const QPoint origin = MainForm->geometry().topLeft();
  QRect all = MainForm->rect();
  for (QWidget* w : over)
    all |= w->geometry().translated(-origin);
  QImage picture(all.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.translate(-all.topLeft());
  painter.drawPixmap(0, 0, MainForm->grab());
  for (QWidget* w : over)
    painter.drawPixmap(w->geometry().topLeft() - origin, w->grab());
  return picture;
}

} // namespace

bool TScreenshotArgs::Take(QStringList& args, QString& error) {
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool isShot = a == QLatin1String("--screenshot");
    const bool isPage = a == QLatin1String("--page");
    const bool isSheet = a == QLatin1String("--sheet");
    const bool isDelay = a == QLatin1String("--screenshot-delay");
    const bool isQuit = a == QLatin1String("--quit-after");
    const bool isClick = a == QLatin1String("--click");
    const bool isHover = a == QLatin1String("--hover");
    const bool isRight = a == QLatin1String("--right-click");
    if (!isShot && !isPage && !isSheet && !isDelay && !isQuit && !isClick && !isHover && !isRight) {
      rest << a;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = a + QStringLiteral(" needs a value");
      return false;
    }
    const QString value = args[++i];
    if (isShot) {
      File = value;
      continue;
    }
    if (isClick || isHover || isRight) {
      // One list in the order given: a point pointed at, then a menu opened there.
      Clicks << (isHover   ? QStringLiteral("hover:")
                 : isRight ? QStringLiteral("right:")
                           : QString()) +
                    value;
      continue;
    }
    // Seconds are bounded to a day so that the timer's milliseconds stay in an int.
    const int highest = isPage ? 4 : isSheet ? MaxSheet : MaxSeconds;
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0 || n > highest) {
      error = a + QStringLiteral(" needs a number from 0 to ") + QString::number(highest);
      return false;
    }
    (isPage ? Page : isSheet ? Sheet : isDelay ? DelaySeconds : QuitAfterSeconds) = n;
  }
  args = rest;
  return true;
}

void TScreenshotArgs::Schedule() const {
  QTimer::singleShot(0, [this] {
    // The grab is timed before the clicks run: a click may open a modal dialog, and the
    // dialog's own event loop then takes the picture with the dialog on it.
    QTimer::singleShot(DelaySeconds * 1000, [this] {
      if (!Failed) Render();
    });
    Failed = !Prepare();
  });
}

bool TScreenshotArgs::Prepare() const {
  if (Sheet >= SheetList.Count()) {
    std::fprintf(stderr, "pexaro: --sheet %d: the project has %d sheets\n", Sheet,
                 SheetList.Count());
    QCoreApplication::exit(1);
    return false;
  }
  if (Sheet >= 0 && SheetTabs.SelectTab) SheetTabs.SelectTab(Sheet); // as a click on its tab
  if (Page >= 0) MainForm->SelectPage(Page);
  for (const QString& name : Clicks) {
    if (!Click(name)) {
      std::fprintf(stderr, "pexaro: --click %s: no such control, menu item or point\n",
                   qPrintable(name));
      QCoreApplication::exit(1);
      return false;
    }
  }
  return true;
}

void TScreenshotArgs::Render() const {
  QCoreApplication::processEvents();
  if (!Picture().save(File, "PNG")) {
    // A check without its picture has failed: the program ends with an error status.
    std::fprintf(stderr, "pexaro: cannot write %s\n", qPrintable(File));
    QCoreApplication::exit(1);
    return;
  }
  if (QuitAfterSeconds >= 0)
    QTimer::singleShot(QuitAfterSeconds * 1000, [] { QCoreApplication::quit(); });
}
