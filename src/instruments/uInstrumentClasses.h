// The instrument classes of the program in their class order: the one list the start-up, the
// ribbon's add handlers and the tools go through.
#pragma once

#include "core/uFileLoader.h"

#include <vector>

/// One instrument class: its name, the routines that build its property page and its registry
/// set, and the factory that adds an instrument of it to the current sheet.
struct TInstrumentClass {
  const char* Name;
  void (*BuildListing)();
  void (*RegisterSet)();
  TFLObject (*Factory)();
};

/// Every instrument class, in the class order of the start-up.
const std::vector<TInstrumentClass>& InstrumentClasses();
/// The class of that name, or nullptr.
const TInstrumentClass* FindInstrumentClass(const char* name);
