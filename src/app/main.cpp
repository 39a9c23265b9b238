// The program body: application title, main window, start-up, About window, event loop;
// and --screenshot for checking the real window without a person.
#include "app/uFormAbout.h"
#include "app/uInit.h"
#include "app/uMain.h"
#include "app/uScreenshot.h"
#include "protocol/uLists.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  TScreenshotArgs shot;
  QStringList rest;
  for (int i = 1; i < argc; ++i)
    rest << QString::fromLocal8Bit(argv[i]);
  QString error;
  if (!shot.Take(rest, error)) {
    std::fprintf(stderr, "pexaro: %s\n", qPrintable(error));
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
  QApplication app(argc, argv);
  InitDecimalSeparator();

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

  const int result = app.exec();
  MainForm = nullptr;
  FormAbout = nullptr;
  return result;
}
