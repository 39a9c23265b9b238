// The instrument classes of the program in their class order.
#include "instruments/uInstrumentClasses.h"

#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXBargraph.h"
#include "instruments/uPXButton.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXInOut.h"
#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXPicture.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXStringSend.h"
#include "instruments/uPXSwitch.h"
#include "instruments/uPXTimeChart.h"
#include "instruments/uPXled.h"

#include <cstring>

namespace {
/// The entry of class T (a TPXClass) under its name.
template <class T> TInstrumentClass Class(const char* name) {
  return {name, &T::BuildListing, &T::RegisterSet, &T::Factory};
}
} // namespace

const std::vector<TInstrumentClass>& InstrumentClasses() {
  // The classes still to come take their places in this order; one line per class.
  // clang-format off
  static const std::vector<TInstrumentClass> classes = {
      Class<TPXAnalogDisp>("TPXAnalogDisp"),
      Class<TPXNumericDisp>("TPXNumericDisp"),
      Class<TPXTimeChart>("TPXTimeChart"),
      Class<TPXMultiTimeChart>("TPXMultiTimeChart"),
      Class<TPXRemoteLabel>("TPXRemoteLabel"),
      Class<TPXStringSend>("TPXStringSend"),
      Class<TPXButton>("TPXButton"),
      Class<TPXled>("TPXled"),
      Class<TPXFileRec>("TPXFileRec"),
      Class<TPXPicture>("TPXPicture"),
      Class<TPXSwitch>("TPXSwitch"),
      Class<TPXInOut>("TPXInOut"),
      Class<TPXBargraph>("TPXBargraph"),
      Class<TPXNumericOut>("TPXNumericOut"),
  };
  // clang-format on
  return classes;
}

const TInstrumentClass* FindInstrumentClass(const char* name) {
  for (const TInstrumentClass& c : InstrumentClasses())
    if (!std::strcmp(c.Name, name)) return &c;
  return nullptr;
}
