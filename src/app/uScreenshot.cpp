// Rendering the main window to a PNG for layout checks.
#include "app/uScreenshot.h"

#include "app/uMain.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

bool TScreenshotArgs::Take(QStringList& args, QString& error) {
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool isShot = a == QLatin1String("--screenshot");
    const bool isPage = a == QLatin1String("--page");
    const bool isQuit = a == QLatin1String("--quit-after");
    if (!isShot && !isPage && !isQuit) {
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
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0 || (isPage && n > 4)) {
      error = a + QStringLiteral(" needs a number") +
              (isPage ? QStringLiteral(" from 0 to 4") : QString());
      return false;
    }
    (isPage ? Page : QuitAfterSeconds) = n;
  }
  args = rest;
  return true;
}

void TScreenshotArgs::Render() const {
  if (Page >= 0) MainForm->SelectPage(Page);
  QCoreApplication::processEvents();
  if (!MainForm->grab().save(File, "PNG"))
    std::fprintf(stderr, "pexaro: cannot write %s\n", qPrintable(File));
  if (QuitAfterSeconds >= 0)
    QTimer::singleShot(QuitAfterSeconds * 1000, [] { QCoreApplication::quit(); });
}
