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

/// An add handler of the instrument popups: a new instrument of the named class on the
/// current sheet.
void AddInstrument(const QString& className);

/// Owner of the page switch handler; created at start-up.
extern TSheetSelect* SheetSelect;
