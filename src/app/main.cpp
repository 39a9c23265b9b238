// The program body: application title, main window, start-up, About window, event loop;
// --screenshot for checking the real window without a person; --help and --version.
#include "app/uFormAbout.h"
#include "app/uGuiProbe.h"
#include "app/uInit.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uScreenshot.h"
#include "app/uUsage.h"
#include "uVersion.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
  TScreenshotArgs shot;
  QStringList rest;
  for (int i = 1; i < argc; ++i)
    rest << QString::fromLocal8Bit(argv[i]);
  // Help and version need no display.
  if (PrintHelpOrVersion(rest)) return 0;
  QString error;
  if (!shot.Take(rest, error)) {
    std::fprintf(stderr, "pexaro: %s\n", qPrintable(error));
    return 2;
  }
  if (const QString unknown = UnknownOption(rest); !unknown.isEmpty()) {
    PrintUnknownOption(unknown);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    if (!shot.Active()) {
      std::fprintf(stderr, "pexaro: needs a display (set DISPLAY, or use --screenshot FILE)\n");
      return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  QApplication::setApplicationName(QStringLiteral("Pexaro"));
  QApplication::setApplicationVersion(QStringLiteral(PEXARO_VERSION));
  QApplication app(argc, argv);
  // Every window shows the application icon; the desktop entry of the same name ties the
  // running program to its menu entry.
  Q_INIT_RESOURCE(appicon);
  QIcon icon;
  for (const char* size : {"48", "128", "256"})
    icon.addFile(QStringLiteral(":/appicon/pexaro-%1.png").arg(QLatin1String(size)));
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QStringLiteral("pexaro"));

  TMainForm mainForm;
  MainForm = &mainForm;
  Init();
  TFormAbout formAbout(&mainForm);
  FormAbout = &formAbout;
  formAbout.setWindowFlag(Qt::Window);
  formAbout.hide();

  mainForm.show();
  InstallSecondInit(rest);
  if (shot.Active()) shot.Schedule();
  // How long a click would wait for an answer, every 10 s on standard error (long runs).
  std::unique_ptr<TGuiProbe> probe;
  if (!qEnvironmentVariableIsEmpty("PEXARO_GUI_PROBE"))
    probe = std::make_unique<TGuiProbe>(&mainForm, 100, 10000, stderr);

  const int result = app.exec();
  probe.reset();
  // The event loop may end without the window closing (--quit-after): the receive threads stop
  // before the pages they report to go away.
  if (Link) Link->DisconnectNow();
  MainForm = nullptr;
  FormAbout = nullptr;
  return result;
}
