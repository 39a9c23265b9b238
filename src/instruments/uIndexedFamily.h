// A numbered family of record entries and property page rows (the LED's colours, the picture's
// files, a switch bar's captions) of which only the members in use are written and shown, and
// the rule by which a value selects a member.
#pragma once

#include "core/uFileLoader.h"
#include "propertypanel/uPropertyEditor.h"

#include <vector>

/// The members of one family, registered once per class. Each entry and row carries its member
/// number in Index, which the registry and the panel publish in CurrentIndex before they call
/// the accessors; the accessors pick the member by it.
///
/// How many members are in use is a count of the object: the members numbered below First +
/// count. The entries and the rows are shared by every object of the class, so they follow the
/// count of the object being served, by two accessors of the count: the record's, which a save
/// reads before the members' entries of each object it writes, and the page's, which the panel
/// reads only for the object it shows. A save of other objects thus never changes the page.
class TIndexedFamily {
public:
  /// first: the number of the first counted member (those below it are always in use);
  /// newCount: the count of a new object.
  TIndexedFamily(int first, int newCount) : First(first), NewCount(newCount) {}

  /// Makes entry (just added to the registering set) the member with number index.
  template <class E> E* Entry(E* entry, int index) {
    entry->Index = index;
    entry->Written = InUse(index, NewCount);
    Entries.push_back(entry);
    return entry;
  }
  /// Makes row (just added to the page being built) the member with number index.
  template <class R> R* Row(R* row, int index) {
    row->Index = index;
    row->setHidden(!InUse(index, NewCount));
    Rows.push_back(row);
    Listing = TPropertyEditor::BuildingListing;
    return row;
  }

  /// The accessor of the count's record entry: reading the count marks the members in use as
  /// written, so a save writes the members of the object it is writing.
  TFLAccessor<int32_t> CountEntry(TFLAccessor<int32_t> count) {
    count.Get = [this, get = std::move(count.Get)](TFLObject o) {
      const int32_t n = get(o);
      for (TFLEintrag* e : Entries)
        e->Written = InUse(e->Index, n);
      return n;
    };
    return count;
  }
  /// The accessor of the count's page row: reading the count (when the page is shown, and again
  /// after it was edited there) shows the rows of the members in use and hides the others, and
  /// lays the page out again when it is the one the panel shows.
  TFLAccessor<int32_t> CountRow(TFLAccessor<int32_t> count) {
    count.Get = [this, get = std::move(count.Get)](TFLObject o) {
      const int32_t n = get(o);
      ShowRows(n);
      return n;
    };
    return count;
  }
  /// The count of o was set to count (not through the page): the rows follow when o is the
  /// object the panel shows.
  void CountChanged(TFLObject o, int count) {
    if (o && o == TPropertyEditor::TargetObject) ShowRows(count);
  }

private:
  bool InUse(int index, int count) const { return index < First + count; }
  void ShowRows(int count) {
    bool changed = false;
    for (TEEEintrag* r : Rows) {
      const bool hidden = !InUse(r->Index, count);
      if (r->isHidden() == hidden) continue;
      r->setHidden(hidden);
      changed = true;
    }
    if (changed && Listing && Listing == TPropertyEditor::CurrentListing)
      TPropertyEditor::RelayoutListing();
  }

  int First;
  int NewCount;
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
