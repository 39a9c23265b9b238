// Shared set-up of the document tests.
#include "DocumentFixture.h"

#include "app/uFileHandling.h"
#include "app/uSettings.h"
#include "document/uSheet.h"
#include "instruments/uPXInOut.h"
#include "instruments/uPXNumericDisp.h"
#include "ports/uComPort.h"
#include "ports/uUDPPort.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"
#include "widgets/uTabLeiste.h"

#include <fstream>
#include <sstream>

// Null until the first SetUp registers the set. Each TTestElement constructor copies it into
// FileLoadSet, so an element made before that registration would get no set.
TFLSet* TTestElement::FileSet = nullptr;
QWidget* DocumentTest::MainWindow = nullptr;
QWidget* DocumentTest::RunSheet = nullptr;
TTabLeiste* DocumentTest::SheetTabBar = nullptr;

namespace {
// Goes back from the object handle to the element through TPXElement::FromObject before the
// downcast. It is only valid for objects that really are TTestElement.
TTestElement* T(TFLObject o) {
  return static_cast<TTestElement*>(TPXElement::FromObject(o));
}
} // namespace

// The 120 x 60 size is where a duplicate's height comes from. The duplicate test sets only the
// width to 200 and expects a 200 x 60 copy. OutElement is the sub-element that the "outSource"
// entry reads and writes.
TTestElement::TTestElement(TSheet* sheet) : TPXElement(sheet) {
  RuleKind = 1;
  FileLoadSet = FileSet;
  resize(120, 60);
  OutElement = CreateSubElement(3);
  TimedRefresh = true;
}

// Records ShownValue before the base display runs, so tests can see what was last displayed.
void TTestElement::UpdateDisplay() {
  Shown = ShownValue;
  TPXElement::UpdateDisplay();
}

void DocumentTest::SetUp() {
  // Only the first test takes this branch. Later tests reuse the windows, the channel store and
  // the registered sets, and reset only the per-test state below.
  if (!MainWindow) {
    InitCore();               // a fresh channel store, as start-up creates it
    MainWindow = new QWidget; // lives for the whole test program, like the program's main form
    MainWindow->resize(800, 600);
    RunSheet = new QWidget(MainWindow);
    RunSheet->setGeometry(0, 0, 800, 600);
    CreateFirstSheet(RunSheet);
    SheetTabBar = new TTabLeiste(RunSheet);
    // The tab bar is 21 high along the bottom edge of the 800 x 600 run sheet, at y = 600 - 21 =
    // 579.
    SheetTabBar->setGeometry(0, 600 - 21, 800, 21);
    BindSheetTabBar(SheetTabBar);
    RegisterSheetSet();
    Settings = new TSettings;
    Settings->RegisterSet();
    RegisterComPortSet();
    RegisterUDPPortSet();
    CreateMeasureCanvas();
    TPXNumericDisp::RegisterSet();
    TPXInOut::RegisterSet();
    // Built once in a static by the lambda, so the table exists for the rest of the program.
    static const TPropertyTable table = [] {
      using namespace ElementProps;
      TPropertyTable t;
      t.String("denom", Denom);
      t.IntXY("position", Left, Top);
      t.IntXY("size", Width, Height);
      t.String("source", Source);
      ElementEntries::Frame(t);
      // Goes through the sub-element made in the TTestElement constructor, not the element itself.
      t.String("outSource", {[](TFLObject o) { return T(o)->OutElement->RuleText; },
                             [](TFLObject o, std::string v) { T(o)->OutElement->SetSource(v); }});
      ElementEntries::StartValue(t, "startValue");
      return t;
    }();
    // The factory builds on whatever CurrentSheet is when it is called, not when the set is
    // registered.
    TTestElement::FileSet = FileLoad.CreateSet(
        "PXTESTELEM", [] { return (new TTestElement(CurrentSheet))->AsObject(); }, table);
    FileHandling = new TFileHandling(MainWindow, MainWindow);
    MainWindow->show();
  }
  // The hook captures this fixture, which is why TearDown clears it again. Otherwise a later
  // message would reach a destroyed fixture.
  FileHandling->ShowMessage = [this](const QString& m) { Messages.push_back(m); };
  FileHandling->AskOpenFile = nullptr;
  FileHandling->AskSaveFile = nullptr;
  // Each test starts from a new project with no path. It also starts with compile-state display
  // allowed and edit mode off, which the compile-state test relies on.
  FileHandling->NewProject();
  ProjectPath.clear();
  ShowCompileState = true;
  EditMode = false;
}

void DocumentTest::TearDown() {
  FileHandling->ShowMessage = nullptr;
}

// Reads the whole file as raw bytes, with no line-ending translation. A file that cannot be opened
// yields an empty string.
std::string DocumentTest::ReadFile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
