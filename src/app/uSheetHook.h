// The rule function "sheet" reaches the sheet tab bar through this hook; a switch asked
// for on a receive thread is carried out on the GUI thread.
#pragma once

#include "expr/UInterpreter.h"

#include <atomic>

class TSheetTabHook : public TSheetHook {
public:
  /// Any thread: the number of sheets as last seen by the GUI thread.
  int SheetCount() const override { return FCount; }
  /// Any thread: the sheet shown, or the one already asked for.
  int CurrentSheetNumber() const override { return FShown; }
  /// Any thread: queues SelectTab(k - 1) of the sheet tab bar to the GUI thread.
  void ShowSheet(int k) override;
  /// GUI thread: takes over the tab count and the active tab after every change of the bar.
  void Sync();

private:
  std::atomic<int> FCount{1};
  std::atomic<int> FShown{1};
};

/// Installed as SheetHook at start-up.
extern TSheetTabHook SheetTabHook;
