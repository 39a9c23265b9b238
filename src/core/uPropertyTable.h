// The property table of a persistent class: each property once, with its record key and kind,
// its accessors, its page row and when it is written. The record set (writing, reading and
// copying, uFileLoader.h) and the property page (the panel) are both made from the table.
//
// A class lists its entries in record order; rows that only the page has (title, separator
// line, help text) sit between them without a key, and an entry names its place on the page
// only where the page order differs (PageAfter). For example
//   t.Title("Numerische Digitalanzeige");
//   t.Integer("decimal", Props::Decimals).Row(NumberRow("Nachkommastellen"));
//   t.Color("ledColor3", PropAt(&TPXled::IndexedColor, &TPXled::SetIndexedColor, 3))
//       .Row(ColorRow("Leuchtfarbe (=3)"))
//       .WrittenIf(MemberInUse(&TPXled::ColorQty, 1, 3));
#pragma once

#include "core/uProperty.h"

#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

/// How an entry's value is written on its record line.
enum class TEntryKind {
  None,    ///< a row only the page has: nothing is written
  Integer, ///< decimal digits
  Real,    ///< a number with the locale's decimal separator
  Bool,    ///< "true" or "false"
  Color,   ///< "$00BBGGRR"
  IntXY,   ///< "x=.. y=.." of two integer properties
  String,  ///< the text in double quotes
  Font,    ///< name, size, colour and style
  Enum,    ///< one of the entry's Names
};

/// The kinds of page rows; the panel shows each with its row control.
enum class TRowKind {
  None,         ///< not on the page
  Title,        ///< the bold caption at the top
  Line,         ///< a 1-pixel separator line
  Description,  ///< the read-only help text of the given height
  Text,         ///< a text field
  TextSwitch,   ///< a text field with a switch (the switch is the row's second property)
  InputSwitch,  ///< an input rule "=" with a switch, light blue
  OutputSwitch, ///< an output rule "=>" with a switch, light green
  Input,        ///< an input rule "Signaleingang", light blue
  Output,       ///< an output rule "Ausgang", light green
  Number,       ///< one number field (integer or real, as the property)
  Pair,         ///< two number fields with sub-captions, each written on its own
  Twin,         ///< two captioned number fields written together
  Color,        ///< a colour: field, swatch and colour dialog
  Font,         ///< a font: name, size, colour and font dialog
  Switch,       ///< a switch
  File,         ///< a file name, typed or chosen in a save dialog
  Picture,      ///< a picture file name, typed or chosen in an open dialog
  Choice,       ///< one of a fixed list of items
};

/// Whether something holds for an object (a member in use, a row shown).
using TCondition = std::function<bool(TFLObject)>;
/// Whether field 1 or 2 of a row may be edited for an object (rows of one field ask for 1).
using TFieldCondition = std::function<bool(TFLObject, int)>;

/// The accessors of one property of any of the value types.
using TAccess = std::variant<std::monostate, TFLAccessor<int32_t>, TFLAccessor<double>,
                             TFLAccessor<bool>, TFLAccessor<std::string>, TFLAccessor<TFontDesc>>;

/// The accessors of type T held in access; fails (an exception) when it holds another type,
/// which the table's Check reports before anything is called.
template <class T> const TFLAccessor<T>& AccessOf(const TAccess& access) {
  return std::get<TFLAccessor<T>>(access);
}

/// A page row as plain data: its kind, its texts and, where it edits two properties or shows
/// other accessors than its entry's, those accessors.
struct TPageRow {
  TRowKind Kind = TRowKind::None;
  std::string Caption;
  /// The switch caption (TextSwitch, InputSwitch, OutputSwitch, Switch), the first sub-caption
  /// (Pair) or the second caption (Twin).
  std::string Label1;
  /// The second sub-caption (Pair).
  std::string Label2;
  /// The items of a Choice, in value order.
  std::vector<std::string> Items;
  /// Height and text of a Description.
  int Height = 0;
  std::string Text;
  /// The row's first property when it is not its entry's (e.g. the drawn size of a picture).
  TAccess Access;
  /// The row's second property: the switch of a TextSwitch row, the second field of a Pair or
  /// Twin (an IntXY entry gives its y when this is empty).
  TAccess Access2;
  /// A background colour ($00BBGGRR) in place of the kind's; -1: the kind's.
  int32_t Background = -1;
  /// The row is shown for an object only when this holds (empty: always).
  TCondition ShownIf;
  /// Field 1 or 2 may be edited only when this holds (empty: always).
  TFieldCondition EnabledIf;
};

/// One entry of a table: a record entry with its page row, or a row only the page has.
struct TPropEntry {
  /// The record key; empty for a row only the page has.
  std::string Key;
  TEntryKind Kind = TEntryKind::None;
  /// The property (x of an IntXY entry) and y of an IntXY entry.
  TAccess Access;
  TAccess Access2;
  /// The words of an Enum entry, in value order.
  std::vector<std::string> Names;
  /// The entry is a member of a numbered family that the object uses only in part: while this
  /// does not hold for an object, its line is not written and its row not shown (empty: always).
  TCondition InUse;
  /// The page row (Kind None: not on the page).
  TPageRow Page;
  /// On the page right after the row of this key (empty: in table order).
  std::string After;

  /// Gives the entry its page row.
  TPropEntry& Row(TPageRow row);
  /// Writes the entry (and shows its row) only for objects for which inUse holds.
  TPropEntry& WrittenIf(TCondition inUse);
  /// Shows the row only for objects for which shown holds; the entry is written regardless.
  TPropEntry& ShownIf(TCondition shown);
  /// Lets the row's fields be edited only where enabled holds.
  TPropEntry& EnabledIf(TFieldCondition enabled);
  /// Places the row right after the row of key (after rows placed there before it).
  TPropEntry& PageAfter(std::string key);

  /// The line of this entry is written for o.
  bool Written(TFLObject o) const { return !InUse || InUse(o); }
  /// The row is shown for o.
  bool Shown(TFLObject o) const { return Written(o) && (!Page.ShownIf || Page.ShownIf(o)); }
  /// The row's first and second property: its own where it names them, else the entry's.
  const TAccess& RowAccess() const;
  const TAccess& RowAccess2() const;
};

/// One class's properties, in record order.
class TPropertyTable {
public:
  // Record entries; each returns its entry for the row and conditions. The reference stays valid
  // while entries are added.
  TPropEntry& Integer(const std::string& key, TFLAccessor<int32_t> access);
  TPropEntry& Real(const std::string& key, TFLAccessor<double> access);
  TPropEntry& Bool(const std::string& key, TFLAccessor<bool> access);
  TPropEntry& Color(const std::string& key, TFLAccessor<int32_t> access);
  TPropEntry& IntXY(const std::string& key, TFLAccessor<int32_t> x, TFLAccessor<int32_t> y);
  TPropEntry& String(const std::string& key, TFLAccessor<std::string> access);
  TPropEntry& Font(const std::string& key, TFLAccessor<TFontDesc> access);
  TPropEntry& Enum(const std::string& key, std::vector<std::string> names,
                   TFLAccessor<int32_t> access);

  // Rows only the page has.
  TPropEntry& Title(const std::string& caption);
  TPropEntry& Line();
  TPropEntry& Description(int height, const std::string& text);

  /// The entry of key, which must have been added.
  TPropEntry& At(const std::string& key);
  /// Every entry, in record order (rows only the page has included).
  const std::deque<TPropEntry>& Entries() const { return FEntries; }
  /// The entries with a row, in page order.
  std::vector<const TPropEntry*> PageOrder() const;
  /// The first fault of the table (a row whose kind does not fit its properties, a page place
  /// naming no entry, a key twice), empty when it has none.
  std::string Check() const;

private:
  TPropEntry& Add(const std::string& key, TEntryKind kind, TAccess access, TAccess access2 = {});
  std::deque<TPropEntry> FEntries;
};

// ---------------------------------------------------------------- page rows

TPageRow TextRow(const std::string& caption);
/// A text with a switch: shown is the switch (e.g. "Name" with "Zeigen").
TPageRow TextSwitchRow(const std::string& caption, const std::string& switchCaption,
                       TFLAccessor<bool> shown);
/// An input rule with its switch, "Eingang" "Zeigen" unless named otherwise.
TPageRow InputSwitchRow(TFLAccessor<bool> shown, const std::string& caption = "Eingang",
                        const std::string& switchCaption = "Zeigen");
/// An output rule "Signalausgang" with its switch "Zeigen".
TPageRow OutputSwitchRow(TFLAccessor<bool> shown);
/// An input rule "Signaleingang".
TPageRow InputRow();
/// An output rule "Ausgang".
TPageRow OutputRow();
TPageRow NumberRow(const std::string& caption);
/// Two numbers with sub-captions; second is the second field (none: the y of an IntXY entry).
TPageRow PairRow(const std::string& caption, const std::string& sub1, const std::string& sub2,
                 TAccess second = {});
/// Two captioned numbers written together; second is the second field.
TPageRow TwinRow(const std::string& caption1, const std::string& caption2, TAccess second);
TPageRow ColorRow(const std::string& caption);
TPageRow FontRow(const std::string& caption);
TPageRow SwitchRow(const std::string& caption, const std::string& switchCaption);
TPageRow FileRow(const std::string& caption);
TPageRow PictureRow(const std::string& caption);
TPageRow ChoiceRow(const std::string& caption, std::vector<std::string> items);

// ---------------------------------------------------------------- conditions and changes

/// For a numbered family: member index is in use while it is below first + the object's count
/// (count: a field or a getter of the class).
template <class M> TCondition MemberInUse(M count, int first, int index) {
  using C = typename TMemberClass<M>::Type;
  return [count, first, index](TFLObject o) {
    return index < first + static_cast<int>(std::invoke(count, *ObjectAs<C>(o)));
  };
}

/// Tells the property panel that o changed in a way its page follows (a count or a mode that
/// shows other rows, a size that other fields show): the panel shows its rows and values again
/// when it shows o. Setters call it; getters never do.
void PropertiesChanged(TFLObject o);
/// Installed by the property panel.
extern std::function<void(TFLObject)> OnPropertiesChanged;
