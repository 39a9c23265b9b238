// Rendering the main window to a PNG for layout checks.
#include "app/uScreenshot.h"

#include "app/uMain.h"
#include "document/uSheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int MaxSeconds = 24 * 60 * 60;
constexpr int MaxSheet = 999;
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
    if (!isShot && !isPage && !isSheet && !isDelay && !isQuit && !isClick) {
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
    if (isClick) {
      Clicks << value;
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
    if (Prepare()) QTimer::singleShot(DelaySeconds * 1000, [this] { Render(); });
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
    auto* button = MainForm->findChild<QAbstractButton*>(name);
    if (!button) {
      std::fprintf(stderr, "pexaro: --click %s: no such button or check box\n", qPrintable(name));
      QCoreApplication::exit(1);
      return false;
    }
    button->click();
  }
  return true;
}

void TScreenshotArgs::Render() const {
  QCoreApplication::processEvents();
  if (!MainForm->grab().save(File, "PNG")) {
    // A check without its picture has failed: the program ends with an error status.
    std::fprintf(stderr, "pexaro: cannot write %s\n", qPrintable(File));
    QCoreApplication::exit(1);
    return;
  }
  if (QuitAfterSeconds >= 0)
    QTimer::singleShot(QuitAfterSeconds * 1000, [] { QCoreApplication::quit(); });
}
