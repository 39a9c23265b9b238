// The property table of a persistent class: building it, its page order and its check.
#include "core/uPropertyTable.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

// Stays empty until the property panel installs its handler.
std::function<void(TFLObject)> OnPropertiesChanged;

// Forwards o to the installed handler; with none installed the call does nothing, so setters may
// call it before any panel exists.
void PropertiesChanged(TFLObject o) {
  if (OnPropertiesChanged) OnPropertiesChanged(o);
}

namespace {

/// The key without trailing blanks, as the record reads it.
std::string TrimKey(const std::string& key) {
  // Strips only trailing spaces and tabs; leading blanks stay. For example "decimal \t" becomes
  // "decimal", and a key of blanks only becomes empty, which At and Check then treat like a row
  // only the page has.
  size_t n = key.size();
  while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == '\t'))
    --n;
  return key.substr(0, n);
}

// True only when the variant holds exactly TFLAccessor<T>; an empty (monostate) access fails every
// check.
template <class T> bool Holds(const TAccess& a) {
  return std::holds_alternative<TFLAccessor<T>>(a);
}

bool HoldsNumber(const TAccess& a) {
  return Holds<int32_t>(a) || Holds<double>(a);
}

/// What is wrong with the row of e, empty when it fits its properties.
std::string RowFault(const TPropEntry& e) {
  // The row is checked against the accessors the panel will call: its own where it names them,
  // else its entry's.
  const TPageRow& r = e.Page;
  const TAccess& a = e.RowAccess();
  const TAccess& a2 = e.RowAccess2();
  switch (r.Kind) {
  case TRowKind::None:
  case TRowKind::Title:
  case TRowKind::Line:
  case TRowKind::Description:
    return {};
  case TRowKind::Text:
  case TRowKind::Input:
  case TRowKind::Output:
  case TRowKind::File:
  case TRowKind::Picture:
    return Holds<std::string>(a) ? "" : "needs a text";
  case TRowKind::TextSwitch:
  case TRowKind::InputSwitch:
  case TRowKind::OutputSwitch:
    return Holds<std::string>(a) && Holds<bool>(a2) ? "" : "needs a text and a switch";
  case TRowKind::Number:
    return HoldsNumber(a) ? "" : "needs a number";
  case TRowKind::Pair:
  case TRowKind::Twin:
    // Equal variant indexes with a numeric first field mean the second is numeric of the same
    // type. An int32_t x with a double second, or with no second at all (monostate, index 0), is a
    // fault.
    return HoldsNumber(a) && a.index() == a2.index() ? "" : "needs two numbers of one type";
  case TRowKind::Color:
  case TRowKind::Choice:
    return Holds<int32_t>(a) ? "" : "needs an integer";
  case TRowKind::Font:
    return Holds<TFontDesc>(a) ? "" : "needs a font";
  case TRowKind::Switch:
    return Holds<bool>(a) ? "" : "needs a switch";
  }
  // Every enumerator returns inside the switch, so this is reached only for a value outside
  // TRowKind, such as one cast from an integer.
  return "unknown kind";
}

} // namespace

// ---------------------------------------------------------------- entry

TPropEntry& TPropEntry::Row(TPageRow row) {
  // Replaces the whole page row, including ShownIf and EnabledIf, so those must be called after
  // Row or they are lost.
  Page = std::move(row);
  return *this;
}

// Both Written and Shown consult InUse, so one condition hides the line and the row together.
TPropEntry& TPropEntry::WrittenIf(TCondition inUse) {
  InUse = std::move(inUse);
  return *this;
}

TPropEntry& TPropEntry::ShownIf(TCondition shown) {
  Page.ShownIf = std::move(shown);
  return *this;
}

TPropEntry& TPropEntry::EnabledIf(TFieldCondition enabled) {
  Page.EnabledIf = std::move(enabled);
  return *this;
}

// The key is stored as given, not trimmed; PageOrder and Check compare it with the trimmed entry
// keys exactly.
TPropEntry& TPropEntry::PageAfter(std::string key) {
  After = std::move(key);
  return *this;
}

const TAccess& TPropEntry::RowAccess() const {
  // A monostate row access means the row names no accessor of its own.
  return std::holds_alternative<std::monostate>(Page.Access) ? Access : Page.Access;
}

const TAccess& TPropEntry::RowAccess2() const {
  return std::holds_alternative<std::monostate>(Page.Access2) ? Access2 : Page.Access2;
}

// ---------------------------------------------------------------- table

TPropEntry& TPropertyTable::Add(const std::string& key, TEntryKind kind, TAccess access,
                                TAccess access2) {
  // Appending to a deque keeps references to earlier entries valid, so references returned for
  // chaining survive later Adds.
  TPropEntry& e = FEntries.emplace_back();
  e.Key = TrimKey(key);
  e.Kind = kind;
  e.Access = std::move(access);
  e.Access2 = std::move(access2);
  return e;
}

TPropEntry& TPropertyTable::Integer(const std::string& key, TFLAccessor<int32_t> access) {
  return Add(key, TEntryKind::Integer, std::move(access));
}

TPropEntry& TPropertyTable::Real(const std::string& key, TFLAccessor<double> access) {
  return Add(key, TEntryKind::Real, std::move(access));
}

TPropEntry& TPropertyTable::Bool(const std::string& key, TFLAccessor<bool> access) {
  return Add(key, TEntryKind::Bool, std::move(access));
}

TPropEntry& TPropertyTable::Color(const std::string& key, TFLAccessor<int32_t> access) {
  return Add(key, TEntryKind::Color, std::move(access));
}

TPropEntry& TPropertyTable::IntXY(const std::string& key, TFLAccessor<int32_t> x,
                                  TFLAccessor<int32_t> y) {
  return Add(key, TEntryKind::IntXY, std::move(x), std::move(y));
}

TPropEntry& TPropertyTable::String(const std::string& key, TFLAccessor<std::string> access) {
  return Add(key, TEntryKind::String, std::move(access));
}

TPropEntry& TPropertyTable::Font(const std::string& key, TFLAccessor<TFontDesc> access) {
  return Add(key, TEntryKind::Font, std::move(access));
}

TPropEntry& TPropertyTable::Enum(const std::string& key, std::vector<std::string> names,
                                 TFLAccessor<int32_t> access) {
  TPropEntry& e = Add(key, TEntryKind::Enum, std::move(access));
  e.Names = std::move(names);
  return e;
}

TPropEntry& TPropertyTable::Title(const std::string& caption) {
  TPageRow row;
  row.Kind = TRowKind::Title;
  row.Caption = caption;
  // An empty key with kind None writes nothing on the record and leaves only the row.
  return Add({}, TEntryKind::None, {}).Row(std::move(row));
}

TPropEntry& TPropertyTable::Line() {
  TPageRow row;
  row.Kind = TRowKind::Line;
  return Add({}, TEntryKind::None, {}).Row(std::move(row));
}

TPropEntry& TPropertyTable::Description(int height, const std::string& text) {
  TPageRow row;
  row.Kind = TRowKind::Description;
  row.Height = height;
  row.Text = text;
  return Add({}, TEntryKind::None, {}).Row(std::move(row));
}

TPropEntry& TPropertyTable::At(const std::string& key) {
  // Empty keys are skipped, so a row only the page has never matches. The first entry with the key
  // wins; Check reports duplicates.
  for (TPropEntry& e : FEntries)
    if (!e.Key.empty() && e.Key == key) return e;
  // A key the class never added: a fault of the class's table, found where it is built.
  throw std::logic_error("property table has no entry " + key);
}

std::vector<const TPropEntry*> TPropertyTable::PageOrder() const {
  std::vector<const TPropEntry*> page;
  std::vector<const TPropEntry*> moved;
  for (const TPropEntry& e : FEntries)
    (e.After.empty() ? page : moved).push_back(&e);
  // The entries placed elsewhere, in table order; one whose place is itself placed elsewhere
  // waits for it. Rows placed after the same key keep their table order.
  std::map<std::string, const TPropEntry*> lastAfter;
  // Gives page.size() while the key is not on the page yet. Entries without a row still count
  // here, since they are removed only at the end, so a row may follow an entry that has none.
  auto placeOf = [&](const std::string& key) {
    for (size_t i = 0; i < page.size(); ++i)
      if (page[i]->Key == key) return i;
    return page.size();
  };
  // Each pass places every entry whose target is already on the page; passes repeat while one of
  // them places something.
  while (!moved.empty()) {
    bool progress = false;
    for (auto it = moved.begin(); it != moved.end();) {
      const TPropEntry* e = *it;
      size_t at = placeOf(e->After);
      if (at == page.size()) {
        ++it;
        continue;
      }
      // Follows the last row placed after the same key. For example, with B and C both after A on
      // [A, X], B goes to index 1, then C follows B: [A, B, C, X].
      if (auto last = lastAfter.find(e->After); last != lastAfter.end())
        at = static_cast<size_t>(std::find(page.begin(), page.end(), last->second) - page.begin());
      page.insert(page.begin() + static_cast<std::ptrdiff_t>(at + 1), e);
      lastAfter[e->After] = e;
      it = moved.erase(it);
      progress = true;
    }
    // Entries naming an unknown key, or caught in a circle, remain in moved and never reach the
    // page.
    if (!progress) break; // a place naming no entry: Check reports it; the rows stay off the page
  }
  // Entries without a row were kept only as places to follow.
  page.erase(std::remove_if(page.begin(), page.end(),
                            [](const TPropEntry* e) { return e->Page.Kind == TRowKind::None; }),
             page.end());
  return page;
}

std::string TPropertyTable::Check() const {
  std::set<std::string> keys;
  for (const TPropEntry& e : FEntries) {
    const std::string name = e.Key.empty() ? "a row" : e.Key;
    // A duplicate is reported at its second occurrence; rows without a key are never compared.
    if (!e.Key.empty() && !keys.insert(e.Key).second) return e.Key + ": key twice";
    if (std::string fault = RowFault(e); !fault.empty()) return name + ": the row " + fault;
    // Any entry's key counts as a place, even one without a page row.
    const bool placeKnown =
        e.After.empty() || std::any_of(FEntries.begin(), FEntries.end(),
                                       [&](const TPropEntry& o) { return o.Key == e.After; });
    if (!placeKnown) return name + ": no entry " + e.After + " to follow on the page";
  }
  const size_t rows =
      static_cast<size_t>(std::count_if(FEntries.begin(), FEntries.end(), [](const TPropEntry& e) {
        return e.Page.Kind != TRowKind::None;
      }));
  // Unknown places have already returned above, so a shortfall here can only come from a circle,
  // e.g. A after B and B after A.
  if (PageOrder().size() != rows) return "page places that name each other in a circle";
  return {};
}

// ---------------------------------------------------------------- page rows

namespace {
// Builds every keyed row kind; the unused labels stay empty.
TPageRow RowOf(TRowKind kind, const std::string& caption, const std::string& label1 = {},
               const std::string& label2 = {}) {
  TPageRow row;
  row.Kind = kind;
  row.Caption = caption;
  row.Label1 = label1;
  row.Label2 = label2;
  return row;
}
} // namespace

TPageRow TextRow(const std::string& caption) {
  return RowOf(TRowKind::Text, caption);
}

TPageRow TextSwitchRow(const std::string& caption, const std::string& switchCaption,
                       TFLAccessor<bool> shown) {
  // The switch is the row's second property, which RowFault requires to be a bool.
  TPageRow row = RowOf(TRowKind::TextSwitch, caption, switchCaption);
  row.Access2 = std::move(shown);
  return row;
}

TPageRow InputSwitchRow(TFLAccessor<bool> shown, const std::string& caption,
                        const std::string& switchCaption) {
  TPageRow row = RowOf(TRowKind::InputSwitch, caption, switchCaption);
  row.Access2 = std::move(shown);
  return row;
}

TPageRow OutputSwitchRow(TFLAccessor<bool> shown) {
  // Captions are fixed; only the switch accessor varies.
  TPageRow row = RowOf(TRowKind::OutputSwitch, "Signalausgang", "Zeigen");
  row.Access2 = std::move(shown);
  return row;
}

TPageRow InputRow() {
  return RowOf(TRowKind::Input, "Signaleingang");
}

TPageRow OutputRow() {
  return RowOf(TRowKind::Output, "Ausgang");
}

TPageRow NumberRow(const std::string& caption) {
  return RowOf(TRowKind::Number, caption);
}

TPageRow PairRow(const std::string& caption, const std::string& sub1, const std::string& sub2,
                 TAccess second) {
  TPageRow row = RowOf(TRowKind::Pair, caption, sub1, sub2);
  // An empty second falls back to the entry's Access2, the y of an IntXY entry. On an entry
  // without Access2, Check reports the row.
  row.Access2 = std::move(second);
  return row;
}

// Here the second field must be given, since only IntXY entries carry an Access2 to fall back on.
TPageRow TwinRow(const std::string& caption1, const std::string& caption2, TAccess second) {
  TPageRow row = RowOf(TRowKind::Twin, caption1, caption2);
  row.Access2 = std::move(second);
  return row;
}

TPageRow ColorRow(const std::string& caption) {
  return RowOf(TRowKind::Color, caption);
}

TPageRow FontRow(const std::string& caption) {
  return RowOf(TRowKind::Font, caption);
}

TPageRow SwitchRow(const std::string& caption, const std::string& switchCaption) {
  return RowOf(TRowKind::Switch, caption, switchCaption);
}

TPageRow FileRow(const std::string& caption) {
  return RowOf(TRowKind::File, caption);
}

TPageRow PictureRow(const std::string& caption) {
  return RowOf(TRowKind::Picture, caption);
}

TPageRow ChoiceRow(const std::string& caption, std::vector<std::string> items) {
  TPageRow row = RowOf(TRowKind::Choice, caption);
  // Item i stands for value i, so the row needs an int32_t property.
  row.Items = std::move(items);
  return row;
}
