// A numbered family of record entries and property page rows (the LED's colours, the picture's
// files, a switch bar's captions) of which only the members in use are written and shown, and
// the rule by which a value selects a member.
#pragma once

#include "document/uFileLoader.h"
#include "propertypanel/uPropertyEditor.h"

#include <vector>

/// The members of one family, registered once per class. Each entry and row carries its member
/// number in Index, which the registry and the panel publish in CurrentIndex before they call
/// the accessors; the accessors pick the member by it.
class TIndexedFamily {
public:
  /// Makes entry (just added to the registering set) the member with number index.
  template <class E> E* Entry(E* entry, int index) {
    entry->Index = index;
    Entries.push_back(entry);
    return entry;
  }
  /// Makes row (just added to the page being built) the member with number index.
  template <class R> R* Row(R* row, int index) {
    row->Index = index;
    Rows.push_back(row);
    Listing = TPropertyEditor::BuildingListing;
    return row;
  }

  /// Members numbered up to last are written to the file and shown on the page, the others
  /// neither. The page is laid out again when it is the one the panel shows. Called whenever
  /// the count is read or set, so a save writes the members of the object it is writing.
  void SetInUse(int last) {
    for (TFLEintrag* e : Entries)
      e->Written = e->Index <= last;
    bool changed = false;
    for (TEEEintrag* r : Rows) {
      const bool hidden = r->Index > last;
      if (r->isHidden() == hidden) continue;
      r->setHidden(hidden);
      changed = true;
    }
    if (changed && Listing && Listing == TPropertyEditor::CurrentListing)
      TPropertyEditor::RelayoutListing();
  }

private:
  std::vector<TFLEintrag*> Entries;
  std::vector<TEEEintrag*> Rows;
  TEEListing* Listing = nullptr;
};

/// The member a value selects among count members in use (the LED's colour, the picture): 0 for
/// values up to 0.000001, k for values in (k - 1, k] with the same tolerance (intermediate
/// values round up), count for values above count - 1 and for NaN.
inline int ValueIndex(double value, int count) {
  const double w = value - 0.000001;
  for (int i = 0; i < count; ++i)
    if (w < i) return i;
  return count; // also for NaN, which is below nothing
}
