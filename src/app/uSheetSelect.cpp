// The page switch between run mode, edit mode and the three other pages.
#include "app/uSheetSelect.h"

#include "app/uLink.h"
#include "app/uMain.h"
#include "protocol/uCompile.h"
#include "protocol/uElementBase.h"

#include <QWidget>

#include <vector>

bool ShowCompileState = true;
TSheetSelect* SheetSelect = nullptr;

void ApplyRunVisibility(bool b) {
  std::vector<TElementBase*> all;
  if (ElementSource) ElementSource->CollectElements(all);
  for (TElementBase* e : all)
    if (e->HiddenAtRun && !e->IsSubElement)
      if (auto* w = dynamic_cast<QWidget*>(e)) w->setVisible(b);
}

void ShowCompileStateAll() {
  // PLACEHOLDER(document): the element base colours the elements by their compile state.
}

void ClearCompileStateAll() {
  // PLACEHOLDER(document): the element base removes the compile-state colouring.
}

void AddInstrument(const QString& className) {
  // The instrument classes (later units) register their factories; until then nothing is added.
  (void)className;
}

namespace {

/// Hides the property panel and the channel list (they only belong to edit mode).
void HideEditPanels() {
  MainForm->PanelProperties->hide();
  MainForm->PanelChannelArea->hide();
}

/// Shows exactly the page form of that name in Panel1 and hides the other ones.
void ShowPageForm(const char* name) {
  for (QWidget* w : MainForm->Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    w->setVisible(w->objectName() == QLatin1String(name));
}

void HidePortMarkers() {
  // PLACEHOLDER(ports): hide every port's marker.
}

} // namespace

void TSheetSelect::ModeSwitch(int tabIndex) {
  MainForm->MenueBar->setCurrentIndex(tabIndex);
  switch (tabIndex) {
  case tpRun:
    EnterRunMode();
    break;
  case tpEdit:
    EnterEditMode();
    break;
  case tpConsole:
    ShowConsolePage();
    break;
  case tpTerminal:
    ShowTerminalPage();
    break;
  case tpInterface:
    ShowInterfacePage();
    break;
  default:
    break;
  }
}

void TSheetSelect::EnterRunMode() {
  HideEditPanels();
  ShowPageForm("RunSheet");
  // PLACEHOLDER(document): the sheets leave edit mode (run colours of RunSheet and tab bar).
  ApplyRunVisibility(false);
  CompileAll();
  ShowCompileStateAll();
  HidePortMarkers();
}

void TSheetSelect::EnterEditMode() {
  Link->Disconnect();
  ClearCompileStateAll();
  ShowPageForm("RunSheet");
  ApplyRunVisibility(true);
  // The sheets enter edit mode through the edit-mode unit (a later unit).
  HidePortMarkers();
}

void TSheetSelect::ShowConsolePage() {
  HideEditPanels();
  ShowPageForm("ConsoleSheet");
  // The console page (a later unit) scrolls its text to the end here.
  CompileAll();
  HidePortMarkers();
}

void TSheetSelect::ShowTerminalPage() {
  HideEditPanels();
  ShowPageForm("TerminalSheet");
  CompileAll();
  HidePortMarkers();
  // The terminal page (a later unit) rebuilds its port choice here.
}

void TSheetSelect::ShowInterfacePage() {
  HideEditPanels();
  // PLACEHOLDER(ports): rebuild the port boxes before the page is shown, update them after.
  ShowPageForm("InterfaceSheet");
}
