// The start-up of the core.
#include "protocol/uCore.h"

#include "protocol/uElementBase.h"
#include "protocol/uLists.h"
#include "protocol/uTerminal.h"

#include <memory>

namespace {
// The channel store lives until the program ends (or the next InitCore).
std::unique_ptr<TTerminal> Store;
} // namespace

TTerminal& InitCore() {
  InitDecimalSeparator();
  RefreshList.Clear();
  Terminal = nullptr;
  Store = std::make_unique<TTerminal>();
  Terminal = Store.get();
  return *Store;
}
