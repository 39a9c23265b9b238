// The page switch: what happens when the page tab bar changes to run mode, edit mode,
// the console, the terminal or the interface page.
#pragma once

#include <QObject>

/// Indices of the five page tabs.
enum TPageIndex { tpRun = 0, tpEdit = 1, tpConsole = 2, tpTerminal = 3, tpInterface = 4 };

class TSheetSelect : public QObject {
  Q_OBJECT
public:
  /// Change handler of the page tab bar: shows the ribbon page of the new tab and runs
  /// its branch. The tab bar calls it only when the active tab really changed.
  void ModeSwitch(int tabIndex);

  void EnterRunMode();
  void EnterEditMode();
  void ShowConsolePage();
  void ShowTerminalPage();
  void ShowInterfacePage();
};

/// Shows (b true) or hides every element of every sheet that is hidden at run time and
/// is not a sub-element: such elements are seen in edit mode only.
void ApplyRunVisibility(bool b);

/// Colours every element by its last compilation (only when enabled, disconnected and not
/// in edit mode).
void ShowCompileStateAll();
/// Removes the compile-state colouring again.
void ClearCompileStateAll();

/// An add handler of the instrument popups: a new instrument of the named class on the
/// current sheet.
void AddInstrument(const QString& className);

/// Mirrors the check box "Kompilierstatus"; stored in the general settings.
extern bool ShowCompileState;

/// Owner of the page switch handler; created at start-up.
extern TSheetSelect* SheetSelect;
