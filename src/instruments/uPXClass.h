// The class-level pieces that every instrument class has once: its record set, its property
// page and its factory, written here once for all of them.
//
// An instrument class derives from TPXClass<itself, its base> and provides
//   static constexpr const char* Tag = "PX...";  the record tag
//   static void RegisterEntries();               its record entries, in line order
//   static void ListRows();                      its page rows, title to description
// and is entered in the class list of uInstrumentClasses.cpp.
#pragma once

#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "propertypanel/uPropertyEditor.h"

#include <QScrollArea>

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
  /// Creates the record set under T::Tag with its entries (start-up, after the pages).
  static void RegisterSet() {
    FileSet = FileLoad.CreateSet(T::Tag, &TPXClass::Factory);
    T::RegisterEntries();
  }
  /// Builds the property page, hidden until an instrument of the class is selected (start-up).
  static void BuildListing() {
    Listing = new TEEListing();
    T::ListRows();
    Listing->ScrollArea->hide();
  }

  static inline TFLSet* FileSet = nullptr;
  static inline TEEListing* Listing = nullptr;
};
