// Property descriptions: one description serves writing, reading and copying a record entry,
// objects travel through the registry as their registered base, and the debug check catches an
// accessor called with an object of another class.

// The check is compiled into debug builds only; this file is always built with it.
#undef NDEBUG
#include "core/uFileLoader.h"
#include "core/uProperty.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// Something the derived classes inherit first, so that the registered base does not sit at
/// the start of the object and a wrong cast would show.
struct TFirst {
  virtual ~TFirst() = default;
  int Pad = 0;
};

/// The registered base: its classes travel as TBaseThing*.
struct TBaseThing {
  using TObjectBase = TBaseThing;
  virtual ~TBaseThing() = default;
  std::string Name;
  void SetName(const std::string& v) { Name = "[" + v + "]"; }
};

struct TGauge : TFirst, TBaseThing {
  int Decimals = 2;
  void SetDecimals(int v) { Decimals = v > 9 ? 9 : v; }
  int32_t Color() const { return FColor; }
  void SetColor(int32_t v) { FColor = v; }

private:
  int32_t FColor = 0x00C0C0C0;
};

struct TLamp : TFirst, TBaseThing {};

namespace Props {
constexpr auto Name = Prop(&TBaseThing::Name, &TBaseThing::SetName);
constexpr auto Decimals = Prop(&TGauge::Decimals, &TGauge::SetDecimals);
constexpr auto Color = Prop(&TGauge::Color, &TGauge::SetColor);
} // namespace Props

TFLObject AsObject(TBaseThing* thing) {
  return static_cast<TFLObject>(thing);
}

} // namespace

TEST(Property, OneDescriptionWritesReadsAndCopiesItsEntry) {
  TGauge a, b;
  TPropertyTable t;
  const TPropEntry& decimals = t.Integer("decimal", Props::Decimals);
  const TPropEntry& color = t.Color("color", Props::Color);
  const TPropEntry& name = t.String("denom", Props::Name);

  EXPECT_EQ(EntryText(decimals, AsObject(&a)), "2");
  EXPECT_EQ(EntryText(color, AsObject(&a)), "$00C0C0C0") << "a member function as getter";
  ReadEntry(decimals, AsObject(&a), "decimal 12");
  EXPECT_EQ(a.Decimals, 9) << "the value goes through the setter";
  ReadEntry(color, AsObject(&a), "color $000000FF");
  ReadEntry(name, AsObject(&a), "denom \"Zwei\"");
  EXPECT_EQ(a.Name, "[Zwei]") << "a property of the base, set through the base's setter";

  for (const TPropEntry* e : {&decimals, &color})
    CopyEntry(*e, AsObject(&b), AsObject(&a));
  EXPECT_EQ(b.Decimals, 9);
  EXPECT_EQ(b.Color(), 0x000000FF);
}

TEST(Property, AccessorFindsTheObjectBehindItsRegisteredBase) {
  TGauge g;
  const TFLAccessor<int> a = Props::Decimals;
  a.Set(AsObject(&g), 5);
  EXPECT_EQ(g.Decimals, 5);
  EXPECT_EQ(a.Get(AsObject(&g)), 5);
  EXPECT_EQ(ObjectAs<TGauge>(AsObject(&g)), &g);
}

TEST(PropertyDeathTest, AccessorOfAnotherClassIsCaughtInDebugBuilds) {
  TLamp lamp;
  const TFLAccessor<int> a = Props::Decimals;
  EXPECT_DEATH(a.Get(AsObject(&lamp)), "another class");
}
