// Property tables: the page order made from the record order and the places rows name, the
// faults a table is checked for, and members of a numbered family written only while in use.
#include "core/uFileLoader.h"
#include "core/uPropertyTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TLamp {
  int32_t Count = 2;
  int32_t Colors[4] = {10, 11, 12, 13};
  bool On = false;
  double Low = 0, High = 1;
  int32_t GetColor(int i) const { return Colors[i]; }
  void SetColor(int i, int32_t c) { Colors[i] = c; }
};

TLamp* L(TFLObject o) {
  return static_cast<TLamp*>(o);
}

TFLAccessor<int32_t> Count() {
  return {[](TFLObject o) { return L(o)->Count; }, [](TFLObject o, int32_t v) { L(o)->Count = v; }};
}
TFLAccessor<bool> On() {
  return {[](TFLObject o) { return L(o)->On; }, [](TFLObject o, bool v) { L(o)->On = v; }};
}
TFLAccessor<double> Low() {
  return {[](TFLObject o) { return L(o)->Low; }, [](TFLObject o, double v) { L(o)->Low = v; }};
}
TFLAccessor<double> High() {
  return {[](TFLObject o) { return L(o)->High; }, [](TFLObject o, double v) { L(o)->High = v; }};
}

/// The page as one line per row: the caption, or the kind of a row only the page has.
std::vector<std::string> Page(const TPropertyTable& t) {
  std::vector<std::string> rows;
  for (const TPropEntry* e : t.PageOrder())
    rows.push_back(e->Page.Kind == TRowKind::Line          ? "-"
                   : e->Page.Kind == TRowKind::Description ? "?"
                                                           : e->Page.Caption);
  return rows;
}

} // namespace

TEST(PropertyTable, PageFollowsTheRecordOrderUnlessARowNamesItsPlace) {
  TPropertyTable t;
  t.Title("Titel");
  t.Integer("a", Count()).Row(NumberRow("A"));
  t.Bool("b", On()); // no row
  t.Bool("c", On()).Row(SwitchRow("C", "an")).PageAfter("e");
  t.Line().PageAfter("e"); // a line placed with it: rows after one key keep the table order
  t.Integer("d", Count()).Row(NumberRow("D")).PageAfter("f");
  t.Integer("e", Count()).Row(NumberRow("E"));
  t.Integer("f", Count()).Row(NumberRow("F")).PageAfter("a"); // placed before d names it
  t.Line();
  t.Description(40, "Hilfe");
  EXPECT_EQ(t.Check(), "");
  EXPECT_EQ(Page(t), (std::vector<std::string>{"Titel", "A", "F", "D", "E", "C", "-", "-", "?"}));
}

TEST(PropertyTable, CheckFindsRowsThatDoNotFitAndPlacesThatDoNotExist) {
  struct TCase {
    const char* Why;
    void (*Build)(TPropertyTable&);
    const char* Fault;
  };
  const TCase cases[] = {
      {"a colour row on a switch", [](TPropertyTable& t) { t.Bool("x", On()).Row(ColorRow("X")); },
       "x: the row needs an integer"},
      {"a text and switch row without its switch",
       [](TPropertyTable& t) {
         t.String("x", {}).Row(TextRow("X")).Page.Kind = TRowKind::TextSwitch;
       },
       "x: the row needs a text and a switch"},
      {"a pair of a real and an integer",
       [](TPropertyTable& t) { t.Real("x", Low()).Row(PairRow("X", "a", "b", Count())); },
       "x: the row needs two numbers of one type"},
      {"a place that names no entry",
       [](TPropertyTable& t) { t.Integer("x", Count()).Row(NumberRow("X")).PageAfter("y"); },
       "x: no entry y to follow on the page"},
      {"a key twice",
       [](TPropertyTable& t) {
         t.Integer("x", Count());
         t.Integer("x", Count());
       },
       "x: key twice"},
      {"places that name each other",
       [](TPropertyTable& t) {
         t.Integer("x", Count()).Row(NumberRow("X")).PageAfter("y");
         t.Integer("y", Count()).Row(NumberRow("Y")).PageAfter("x");
       },
       "page places that name each other in a circle"},
  };
  for (const TCase& c : cases) {
    TPropertyTable t;
    c.Build(t);
    EXPECT_EQ(t.Check(), c.Fault) << c.Why;
  }
  TPropertyTable fine;
  fine.Real("low", Low()).Row(PairRow("Bereich", "Min", "Max", High()));
  fine.Real("high", High());
  EXPECT_EQ(fine.Check(), "");
}

// The members in use are written and nothing else changes while a record is written: reading
// the count has no side effect on what the next object writes.
TEST(PropertyTable, MembersAreWrittenWhileInUse) {
  static const TPropertyTable table = [] {
    TPropertyTable t;
    t.Integer("count", Count());
    for (int i = 0; i < 4; ++i)
      t.Color("color" + std::to_string(i), PropAt(&TLamp::GetColor, &TLamp::SetColor, i))
          .WrittenIf(MemberInUse(&TLamp::Count, 1, i));
    return t;
  }();
  const TFLSet set("PXLAMP", table, nullptr);
  auto writtenKeys = [&](TLamp& lamp) {
    std::string keys;
    for (const TPropEntry* e : set.Entries)
      if (e->Written(&lamp)) keys += e->Key + " ";
    return keys;
  };
  TLamp two, none;
  none.Count = 0;
  EXPECT_EQ(writtenKeys(two), "count color0 color1 color2 ");
  EXPECT_EQ(writtenKeys(none), "count color0 ");
  EXPECT_EQ(writtenKeys(two), "count color0 color1 color2 ");
  EXPECT_EQ(EntryText(*set.Entries[3], &two), "$0000000C") << "member 2's own colour";
  TLamp copy;
  copy.Count = 0;
  set.ValueCopy(&copy, &two);
  EXPECT_EQ(copy.Colors[3], 13) << "copying takes every member, in use or not";
}
