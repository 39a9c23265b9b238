// The general settings record "PXGENERAL": compile-state display and console flag.
#include "app/uSettings.h"

#include "core/uFileLoader.h"
#include "document/uPXControls.h"

TSettings* Settings = nullptr;

namespace {
TSettings* Of(TFLObject o) {
  return static_cast<TSettings*>(o);
}
} // namespace

void TSettings::RegisterSet() {
  FileLoad.CreateSet("PXGENERAL", [this] { return static_cast<TFLObject>(this); });
  FileLoad.Add<TFLEBool>(
      "showCompileState", [](TFLObject) { return ShowCompileState; },
      [](TFLObject o, bool v) {
        ShowCompileState = v;
        if (Of(o)->SetCompileStateBox) Of(o)->SetCompileStateBox(v);
      });
  FileLoad.Add<TFLEBool>(
      "consoleActive",
      [](TFLObject o) {
        return Of(o)->GetConsoleActive ? Of(o)->GetConsoleActive() : Of(o)->ConsoleActiveUnbound;
      },
      [](TFLObject o, bool v) {
        Of(o)->ConsoleActiveUnbound = v;
        if (Of(o)->SetConsoleActive) Of(o)->SetConsoleActive(v);
      });
}
