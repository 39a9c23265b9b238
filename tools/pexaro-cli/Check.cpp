// pexaro-cli check: loads a project through the program's registry and factories without showing
// a window, compiles every rule and reports each instrument's rule state.
#include "Check.h"

#include "app/uFileHandling.h"
#include "app/uSettings.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "instruments/uInstrumentClasses.h"
#include "ports/uComPort.h"
#include "ports/uMqttPort.h"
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
  RegisterMqttPortSet();
  for (const TInstrumentClass& c : InstrumentClasses())
    c.RegisterSet();
}

} // namespace

TWindowlessApp::TWindowlessApp(const char* program) : Argv{const_cast<char*>(program), nullptr} {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QtToTrace);
  App = std::make_unique<QApplication>(Argc, Argv); // the core was started by main (InitCore)
}

TCheckWorld::TCheckWorld() {
  MainWindow.resize(1024, 768);
  QWidget* runSheet = new QWidget(&MainWindow); // owned by the main window
  runSheet->setGeometry(MainWindow.rect());
  CreateFirstSheet(runSheet);
  auto* sheetTabBar = new TTabLeiste(runSheet); // owned by the run sheet
  sheetTabBar->setGeometry(0, runSheet->height() - 21, runSheet->width(), 21);
  BindSheetTabBar(sheetTabBar);
  SettingsStore = std::make_unique<TSettings>();
  Settings = SettingsStore.get();
  RegisterSets(*Settings);
  // No dialogs: a headless tool writes no dialog history into the user's settings.
  FileHandlingStore = std::make_unique<TFileHandling>(&MainWindow, &MainWindow, false);
  FileHandling = FileHandlingStore.get();
  FileHandling->ShowMessage = [](const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  };
}

TCheckWorld::~TCheckWorld() {
  // Events posted while loading are of no use to a tool that shows nothing; dropped at once,
  // they are not searched object by object while thousands of widgets are destroyed.
  QCoreApplication::removePostedEvents(nullptr);
  FileLoad.ProjectItems = nullptr;
  FileLoad.ShowMessage = nullptr;
  FileLoad.BeforeLoad = nullptr;
  FileLoad.OnLoading = nullptr;
  FileHandling = nullptr;
  Settings = nullptr;
  FileHandlingStore.reset();
  SheetTabs = TSheetTabBinding();
}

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

  TWindowlessApp app(program);
  TCheckWorld world;

  const bool read = world.Files().OpenProjectFile(file);
  int status = read ? 0 : 1;
  if (read) {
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
  // OUT is written only from a project that was read: never an empty one over a good file.
  if (read && !out.empty() && !world.Files().SaveProjectAsFile(out)) status = 1;
  return status;
}
