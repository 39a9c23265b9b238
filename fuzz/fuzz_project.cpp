// Arbitrary bytes as a project file, read as pexaro-cli check reads it (the program's widgets,
// offscreen) and compiled; what was read must then survive a save, a new project, a reload and
// a second save byte for byte.
#include "app/uFileHandling.h"
#include "core/uFileLoader.h"
#include "protocol/uCompile.h"
#include "protocol/uLists.h"
#include "protocol/uTerminal.h"

#include "pexaro-cli/Check.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

/// The program without a window, created with the first input.
struct TFuzzWorld {
  TFuzzWorld() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App = std::make_unique<QApplication>(Argc, Argv);
    InitDecimalSeparator();
    Terminal = &Store;
    World = std::make_unique<TCheckWorld>();
  }
  int Argc = 1;
  char Name[13] = "fuzz_project";
  char* Argv[2] = {Name, nullptr};
  std::unique_ptr<QApplication> App;
  TTerminal Store;
  std::unique_ptr<TCheckWorld> World;
};

/// No event loop runs: what the widgets posted is delivered now (deferred deletions included),
/// or every input would leave it queued.
void DeliverPostedEvents() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::sendPostedEvents();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzWorld* world = new TFuzzWorld; // lives until the process ends
  TFileHandling& files = world->World->Files();
  files.NewProject();
  FileLoad.LoadText(std::string(reinterpret_cast<const char*>(data), size));
  CompileAll();
  const std::string first = FileLoad.SaveText();
  files.NewProject();
  FileLoad.LoadText(first);
  const std::string second = FileLoad.SaveText();
  if (first != second) {
    std::fprintf(stderr, "second save differs:\n--- first\n%s--- second\n%s", first.c_str(),
                 second.c_str());
    std::abort();
  }
  DeliverPostedEvents();
  return 0;
}
