// The general settings record "PXGENERAL": compile-state display and console flag.
#include "app/uSettings.h"

#include "core/uFileLoader.h"
#include "document/uPXControls.h"

TSettings* Settings = nullptr;

void TSettings::RegisterSet() {
  static const TPropertyTable table = [] {
    using S = TSettings;
    TPropertyTable t;
    t.Bool("showCompileState", {[](TFLObject) { return ShowCompileState; },
                                [](TFLObject o, bool v) {
                                  ShowCompileState = v;
                                  if (ObjectAs<S>(o)->SetCompileStateBox)
                                    ObjectAs<S>(o)->SetCompileStateBox(v);
                                }});
    t.Bool("consoleActive", {[](TFLObject o) {
                               const S* s = ObjectAs<S>(o);
                               return s->GetConsoleActive ? s->GetConsoleActive()
                                                          : s->ConsoleActiveUnbound;
                             },
                             [](TFLObject o, bool v) {
                               S* s = ObjectAs<S>(o);
                               s->ConsoleActiveUnbound = v;
                               if (s->SetConsoleActive) s->SetConsoleActive(v);
                             }});
    return t;
  }();
  FileLoad.CreateSet(
      "PXGENERAL", [this] { return static_cast<TFLObject>(this); }, table);
}
