// The instrument classes of the program in their class order.
#include "instruments/uInstrumentClasses.h"

#include "instruments/uPXInOut.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXNumericOut.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXStringSend.h"

#include <cstring>

const std::vector<TInstrumentClass>& InstrumentClasses() {
  // The classes still to come take their places in this order.
  static const std::vector<TInstrumentClass> classes = {
      {"TPXNumericDisp", &TPXNumericDisp::BuildListing, &TPXNumericDisp::RegisterSet,
       &TPXNumericDisp::Factory},
      {"TPXRemoteLabel", &TPXRemoteLabel::BuildListing, &TPXRemoteLabel::RegisterSet,
       &TPXRemoteLabel::Factory},
      {"TPXStringSend", &TPXStringSend::BuildListing, &TPXStringSend::RegisterSet,
       &TPXStringSend::Factory},
      {"TPXInOut", &TPXInOut::BuildListing, &TPXInOut::RegisterSet, &TPXInOut::Factory},
      {"TPXNumericOut", &TPXNumericOut::BuildListing, &TPXNumericOut::RegisterSet,
       &TPXNumericOut::Factory},
  };
  return classes;
}

const TInstrumentClass* FindInstrumentClass(const char* name) {
  for (const TInstrumentClass& c : InstrumentClasses())
    if (!std::strcmp(c.Name, name)) return &c;
  return nullptr;
}
