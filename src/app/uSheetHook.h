// The rule function "sheet" reaches the sheet tab bar through this hook; a switch asked
// for on a receive thread is carried out on the GUI thread.
#pragma once

#include "expr/UInterpreter.h"

#include <atomic>
#include <cstdint>

class TSheetTabHook : public TSheetHook {
public:
  /// Any thread: the number of sheets as last seen by the GUI thread.
  int SheetCount() const override { return FCount; }
  /// Any thread: the sheet shown, or the one already asked for.
  int CurrentSheetNumber() const override { return FShown; }
  /// Any thread: has the GUI thread select tab k - 1 of the sheet tab bar. One call waits at
  /// a time; a request made while it waits only changes the sheet it shows (the last one asked
  /// for wins, as it would a moment later anyway).
  void ShowSheet(int k) override;
  /// Requests that met a waiting call and only changed its sheet.
  uint64_t Coalesced() const { return FCoalesced; }
  /// GUI thread: takes over the tab count and the active tab after every change of the bar.
  void Sync();

private:
  std::atomic<int> FCount{1};
  std::atomic<int> FShown{1};
  std::atomic<int> FAsked{0};
  std::atomic<bool> FPosted{false};
  std::atomic<uint64_t> FCoalesced{0};
  uint64_t FCoalescedTraced = 0; ///< GUI thread
};

/// Installed as SheetHook at start-up.
extern TSheetTabHook SheetTabHook;
