// pexaro-cli check: loads a project through the program's registry and factories without showing
// a window, compiles every rule and reports each instrument's rule state.
#include "Check.h"

#include "app/uSettings.h"
#include "document/uFileHandling.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "instruments/uInstrumentClasses.h"
#include "ports/uComPort.h"
#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"
#include "protocol/uDebugLog.h"
#include "protocol/uLists.h"
#include "widgets/uTabLeiste.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* RuleState(const TPXElement& e) {
  if (e.RuleOk) return "ok";
  return e.RuleEmpty ? "empty" : "error";
}

/// Qt's own notes (platform, paths) belong in the diagnostic trace, not in the report.
void QtToTrace(QtMsgType, const QMessageLogContext&, const QString& text) {
  DebugTrace(text.toStdString());
}

/// Creates the registry sets in the program's order.
void RegisterSets(TSettings& settings) {
  RegisterSheetSet();
  settings.RegisterSet();
  RegisterComPortSet();
  RegisterUDPPortSet();
  for (const TInstrumentClass& c : InstrumentClasses())
    c.RegisterSet();
}

} // namespace

int CheckProject(int argc, char** argv, const char* program) {
  std::string file, out;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--write") && i + 1 < argc)
      out = argv[++i];
    else if (file.empty())
      file = argv[i];
    else {
      std::fprintf(stderr, "pexaro-cli: unexpected argument '%s'\n", argv[i]);
      return 2;
    }
  }
  if (file.empty()) {
    std::fputs("pexaro-cli: check FILE [--write OUT]\n", stderr);
    return 2;
  }

  // The program's widgets, offscreen and never shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QtToTrace);
  int qtArgc = 1;
  char* qtArgv[] = {const_cast<char*>(program), nullptr};
  QApplication app(qtArgc, qtArgv); // the core was started by main (InitCore)

  QWidget mainWindow;
  mainWindow.resize(1024, 768);
  QWidget* runSheet = new QWidget(&mainWindow); // owned by the main window
  runSheet->setGeometry(mainWindow.rect());
  CreateFirstSheet(runSheet);
  auto* sheetTabBar = new TTabLeiste(runSheet); // owned by the run sheet
  sheetTabBar->setGeometry(0, runSheet->height() - 21, runSheet->width(), 21);
  BindSheetTabBar(sheetTabBar);
  TSettings settings;
  Settings = &settings;
  RegisterSets(settings);
  TFileHandling fileHandling(&mainWindow, &mainWindow);
  FileHandling = &fileHandling;
  fileHandling.ShowMessage = [](const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  };

  int status = 0;
  if (!fileHandling.OpenProjectFile(file)) status = 1;

  if (status == 0) {
    CompileAll();
    int instruments = 0, errors = 0;
    for (int s = 0; s < SheetList.Count(); ++s) {
      for (TPXElement* e : SheetList[s]->Elements) {
        if (e->IsSubElement) continue;
        ++instruments;
        std::string line = std::to_string(s + 1) + "\t" +
                           (e->FileLoadSet ? e->FileLoadSet->Tag : std::string("-")) + "\t" +
                           e->Denom + "\t" + e->RuleText + "\t" + RuleState(*e);
        errors += !e->RuleOk && !e->RuleEmpty ? 1 : 0;
        // The sub-elements' rules follow on the same line.
        for (TPXElement* sub : SheetList[s]->Elements) {
          if (!sub->IsSubElement || sub->parentWidget() != e) continue;
          line += "\t" + sub->RuleText + "\t" + RuleState(*sub);
          errors += !sub->RuleOk && !sub->RuleEmpty ? 1 : 0;
        }
        std::puts(line.c_str());
      }
    }
    std::printf("%d instruments, %d errors\n", instruments, errors);
    std::fflush(stdout); // before any message of the save on stderr
    if (errors > 0) status = 1;
  }

  if (!out.empty() && !fileHandling.SaveProjectAsFile(out)) status = 1;
  FileLoad.ProjectItems = nullptr;
  FileLoad.ShowMessage = nullptr;
  FileLoad.BeforeLoad = nullptr;
  FileHandling = nullptr;
  Settings = nullptr;
  return status;
}
