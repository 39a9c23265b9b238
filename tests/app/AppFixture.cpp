// The program as the tests drive it.
#include "AppFixture.h"

#include "app/uFileHandling.h"
#include "app/uFormAbout.h"
#include "app/uInit.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uRunSheet.h"
#include "app/uSettings.h"
#include "app/uSheetSelect.h"
#include "app/uViewMode.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "ports/uPorts.h"
#include "protocol/uTerminal.h"
#include "widgets/uTabLeiste.h"

#include <QAction>
#include <QMenu>

#include <memory>

// Filled only on the first StartProgram, after Init and SecondInit but before its NewProject, so
// tests can compare against what the program itself showed at start-up.
TStartupState StartupState;

namespace {

// Owns the two windows; the globals MainForm and FormAbout only point into it and are cleared in
// TearDown.
struct TRunningProgram {
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TFormAbout> About;
};
TRunningProgram* Program = nullptr;

/// Frees the windows before the QApplication of the test main goes away.
class TProgramEnvironment : public ::testing::Environment {
public:
  // Runs once after all tests. If no test ever started the program, there is nothing to free. The
  // link is disconnected first, and the About window goes before the main form; each global
  // pointer is cleared around its window's release.
  void TearDown() override {
    if (!Program) return;
    if (Link) Link->Disconnect();
    FormAbout = nullptr;
    Program->About.reset();
    Program->Form.reset();
    MainForm = nullptr;
    delete Program;
    Program = nullptr;
  }
};
// Registered during static initialisation of this file, so gtest runs TearDown after the last
// test, while the test main's QApplication still exists; gtest owns the environment object.
[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new TProgramEnvironment);

} // namespace

// Later calls skip creation and only reset: a new project, no full view, the edit page and
// ShowCompileState true. This is why each test starts alike.
void StartProgram() {
  if (!Program) {
    Program = new TRunningProgram;
    Program->Form = std::make_unique<TMainForm>();
    MainForm = Program->Form.get();
    Init();
    Program->About = std::make_unique<TFormAbout>();
    FormAbout = Program->About.get();
    MainForm->show();
    SecondInit();
    StartupState.Page = MainForm->ActivePage();
    StartupState.Status = MainForm->StatusLabel->text();
    StartupState.Caption = MainForm->windowTitle();
    for (int i = 0; i < SheetTabBar->Tabs.size(); ++i)
      StartupState.SheetTabs << SheetTabBar->GetTabCaption(i);
    StartupState.SheetCount = SheetList.Count();
    StartupState.PortCount = PortList.Count();
    StartupState.PropertyPanelHidden = MainForm->PanelProperties->isHidden();
    StartupState.AliveHidden = MainForm->Alive->isHidden();
  }
  FileHandling->NewProject();
  TViewMode::LeaveFullScreen();
  TViewMode::LeaveFullWindow();
  MainForm->SelectPage(tpEdit);
  ShowCompileState = true;
}

// Exact text match, first hit wins; on no match the failure is non-fatal and nullptr is returned.
QAction* Item(QMenu* menu, const char* caption) {
  for (QAction* a : menu->actions())
    if (a->text() == QString::fromUtf8(caption)) return a;
  ADD_FAILURE() << "no menu item " << caption;
  return nullptr;
}

std::vector<TPXElement*> Instruments() {
  std::vector<TPXElement*> all;
  for (TPXElement* e : CurrentSheet->Elements)
    if (!e->IsSubElement) all.push_back(e);
  return all;
}

// Assumes the new instrument is appended at the end of the sheet's elements, so the last
// instrument after the trigger is the added one.
TPXElement* AddFromRibbon(QMenu* popup, const char* caption) {
  const size_t before = Instruments().size();
  Item(popup, caption)->trigger();
  EXPECT_EQ(Instruments().size(), before + 1);
  return Instruments().back();
}

QWidget* Overlay(TPXElement* e) {
  return e->EditComp.data();
}
