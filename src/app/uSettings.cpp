// The general settings record "PXGENERAL": compile-state display, console flag, reconnection and
// stale values.
#include "app/uSettings.h"

#include "core/uFileLoader.h"
#include "document/uPXControls.h"

#include <algorithm>

// Registers the PXGENERAL set with the file loader. A property table built once maps each key to a
// getter and a setter on the settings object. The setters pass changes on to callbacks that are
// bound elsewhere (the compile-state box, the console and the link settings).
TSettings* Settings = nullptr;

void TSettings::RegisterSet() {
  // The table is built on the first call only. Its lambdas capture nothing, so they read and write
  // through the object that the set hands them.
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
                               // Until the console binds, ConsoleActiveUnbound holds the value,
                               // and the setter keeps it up to date even after binding.
                               return s->GetConsoleActive ? s->GetConsoleActive()
                                                          : s->ConsoleActiveUnbound;
                             },
                             [](TFLObject o, bool v) {
                               S* s = ObjectAs<S>(o);
                               s->ConsoleActiveUnbound = v;
                               if (s->SetConsoleActive) s->SetConsoleActive(v);
                             }});
    // Added later: files written before them do not name them (both off), and older versions
    // skip the keys they do not know.
    t.Bool("autoReconnect", Prop(&S::AutoReconnect, &S::SetAutoReconnect));
    t.Integer("staleAfter", Prop(&S::StaleSeconds, &S::SetStaleSeconds));
    return t;
  }();
  FileLoad.CreateSet(
      "PXGENERAL", [this] { return static_cast<TFLObject>(this); }, table);
}

void TSettings::SetAutoReconnect(bool on) {
  AutoReconnect = on;
  if (LinkSettingsChanged) LinkSettingsChanged();
}

void TSettings::SetStaleSeconds(int seconds) {
  // For example, -5 becomes 0 and any value above MaxStaleSeconds becomes MaxStaleSeconds; values
  // loaded from a file pass through here as well.
  StaleSeconds = std::clamp(seconds, 0, MaxStaleSeconds);
  if (LinkSettingsChanged) LinkSettingsChanged();
}

void TSettings::ResetLinkSettings() {
  AutoReconnect = false;
  StaleSeconds = 0;
  if (LinkSettingsChanged) LinkSettingsChanged();
}
