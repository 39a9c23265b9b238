// The page switch between run mode, edit mode and the three other pages.
#include "app/uSheetSelect.h"

#include "app/uFileHandling.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "document/uUndo.h"
#include "editing/uChannelTable.h"
#include "editing/uEditMode.h"
#include "instruments/uInstrumentClasses.h"
#include "monitor/uConsoleSheet.h"
#include "monitor/uTermSheet.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uPorts.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uCompile.h"

#include <QWidget>

TSheetSelect* SheetSelect = nullptr;

void AddInstrument(const QString& className) {
  // Classes whose units do not exist yet add nothing.
  const TInstrumentClass* c = FindInstrumentClass(className.toLatin1().constData());
  if (!c || !CurrentSheet) return;
  TFLObject added = nullptr;
  {
    const TUndoChange change(CurrentSheet, QStringLiteral("Hinzufügen"));
    added = c->Factory();
  }
  // The new instrument is the one the next edit is meant for.
  SelectElement(TPXElement::FromObject(added));
}

namespace {

/// Hides the property panel and the channel list (they only belong to edit mode).
void HideEditPanels() {
  TPropertyEditor::HidePanel();
  if (ChannelTable) ChannelTable->HideChannelList();
}

/// Shows exactly the page form of that name in Panel1 and hides the other ones.
void ShowPageForm(const char* name) {
  for (QWidget* w : MainForm->Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    w->setVisible(w->objectName() == QLatin1String(name));
}

void HidePortMarkers() {
  PortList.HideAllConnectStates();
}

} // namespace

void TSheetSelect::ModeSwitch(int tabIndex) {
  MainForm->MenueBar->setCurrentIndex(tabIndex);
  // Ports and settings change outside the undo history: the title's "*" catches up with them
  // when the page changes.
  if (FileHandling) FileHandling->ProjectModified();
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
  SheetsToRunMode();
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
  SheetsToEditMode();
  HidePortMarkers();
}

void TSheetSelect::ShowConsolePage() {
  HideEditPanels();
  ShowPageForm("ConsoleSheet");
  Cons->ScrollToEnd();
  CompileAll();
  HidePortMarkers();
}

void TSheetSelect::ShowTerminalPage() {
  HideEditPanels();
  ShowPageForm("TerminalSheet");
  CompileAll();
  HidePortMarkers();
  Term->FillPortChoice();
}

void TSheetSelect::ShowInterfacePage() {
  HideEditPanels();
  InterfaceSheet->ShowPage(); // port boxes rebuilt, device list updated
  ShowPageForm("InterfaceSheet");
}
