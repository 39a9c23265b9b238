// The rule function "sheet" and the sheet tab bar.
#include "app/uSheetHook.h"

#include "app/uRunSheet.h"
#include "widgets/uTabLeiste.h"

#include <QMetaObject>

TSheetTabHook SheetTabHook;

void TSheetTabHook::ShowSheet(int k) {
  if (!SheetTabBar) return;
  FShown = k; // asked for: the rule sees it as shown, so it does not ask again
  QMetaObject::invokeMethod(
      SheetTabBar,
      [this, k] {
        SheetTabBar->SelectTab(k - 1);
        Sync();
      },
      Qt::QueuedConnection);
}

void TSheetTabHook::Sync() {
  if (!SheetTabBar) return;
  FCount = static_cast<int>(SheetTabBar->Tabs.size());
  FShown = SheetTabBar->ActiveIndex + 1;
}
