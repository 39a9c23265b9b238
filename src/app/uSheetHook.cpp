// The rule function "sheet" and the sheet tab bar.
#include "app/uSheetHook.h"

#include "app/uRunSheet.h"
#include "protocol/uDebugLog.h"
#include "widgets/uTabLeiste.h"

#include <QMetaObject>

#include <string>

TSheetTabHook SheetTabHook;

void TSheetTabHook::ShowSheet(int k) {
  if (!SheetTabBar) return;
  FShown = k; // asked for: the rule sees it as shown, so it does not ask again
  FAsked = k;
  if (FPosted.exchange(true)) {
    ++FCoalesced;
    return;
  }
  QMetaObject::invokeMethod(
      SheetTabBar,
      [this] {
        FPosted = false; // cleared before reading: a later request posts a call of its own
        if (const uint64_t n = FCoalesced - FCoalescedTraced; n > 0) {
          DebugTrace("sheet: " + std::to_string(n) + " Blattwechsel übersprungen");
          FCoalescedTraced += n;
        }
        SheetTabBar->SelectTab(FAsked - 1);
        Sync();
      },
      Qt::QueuedConnection);
}

void TSheetTabHook::Sync() {
  if (!SheetTabBar) return;
  FCount = static_cast<int>(SheetTabBar->Tabs.size());
  FShown = SheetTabBar->ActiveIndex + 1;
}
