// The class-level pieces that every instrument class has once: its record set, its property
// page and its factory, written here once for all of them.
//
// An instrument class derives from TPXClass<itself, its base> and provides
//   static constexpr const char* Tag = "PX...";           the record tag
//   static void DescribeProperties(TPropertyTable& t);   its property table, in record order
// and is entered in the class list of uInstrumentClasses.cpp. The record set and the property
// page are both made from that one table.
#pragma once

#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "propertypanel/uPropertyEditor.h"

#include <utility>

template <class T, class Base> class TPXClass : public Base {
public:
  /// Creates the instrument on sheet (further arguments go to Base) and gives it the class's
  /// record set.
  template <class... A>
  explicit TPXClass(TSheet* sheet, A&&... args) : Base(sheet, std::forward<A>(args)...) {
    this->FileLoadSet = FileSet;
  }

  TEEListing* GetListing() override { return Listing; }

  /// A new instrument on the current sheet (add command, project reader, paste).
  static TFLObject Factory() { return (new T(CurrentSheet))->AsObject(); }
  /// The class's property table, described once by T::DescribeProperties.
  static const TPropertyTable& Table() {
    static const TPropertyTable table = [] {
      TPropertyTable t;
      T::DescribeProperties(t);
      return t;
    }();
    return table;
  }
  /// Creates the record set under T::Tag from the table (start-up, after the pages).
  static void RegisterSet() { FileSet = FileLoad.CreateSet(T::Tag, &TPXClass::Factory, Table()); }
  /// Builds the property page from the table, hidden until an instrument of the class is
  /// selected (start-up).
  static void BuildListing() { Listing = BuildPage(Table()); }

  static inline TFLSet* FileSet = nullptr;
  static inline TEEListing* Listing = nullptr;
};
