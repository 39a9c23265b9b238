// Property descriptions: each property of a class is described once, by its typed getter and
// setter; the class's property table (uPropertyTable.h) holds that description for its record
// entry, its copying and its page row.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

/// A font as the project file describes it. Plain value type: the GUI converts it to its font.
struct TFontDesc {
  std::string Name = "Sans";
  int32_t Size = 10;
  int32_t Color = 0; ///< $00BBGGRR
  bool Bold = false;
  bool Italic = false;
  bool StrikeOut = false;
  bool Underline = false;
  bool operator==(const TFontDesc& o) const {
    return Name == o.Name && Size == o.Size && Color == o.Color && Bold == o.Bold &&
           Italic == o.Italic && StrikeOut == o.StrikeOut && Underline == o.Underline;
  }
};

/// The object a table's accessors work on. Each class casts it back to the type it travels as
/// (instruments: TPXElement*), so callers must pass exactly that pointer.
using TFLObject = void*;

/// Accessors of one property, called with the object they serve.
template <class T> using TFLGetter = std::function<T(TFLObject)>;
template <class T> using TFLSetter = std::function<void(TFLObject, T)>;
/// A getter and setter pair, as a property description binds them.
template <class T> struct TFLAccessor {
  TFLGetter<T> Get;
  TFLSetter<T> Set;
  explicit operator bool() const { return Get && Set; }
};

/// The type whose pointer carries an object of class C as a TFLObject. A hierarchy whose
/// objects travel as their common base names it TObjectBase (instruments: TPXElement, see
/// TPXElement::AsObject); any other class travels as itself.
template <class C, class = void> struct TObjectBaseOf { using Type = C; };
template <class C> struct TObjectBaseOf<C, std::void_t<typename C::TObjectBase>> {
  using Type = typename C::TObjectBase;
};

/// The object behind a table or panel pointer, as class C. This is the one place where that
/// untyped pointer is cast back; debug builds check that the object really is a C.
template <class C> C* ObjectAs(TFLObject object) {
  using TBase = typename TObjectBaseOf<C>::Type;
  static_assert(std::is_base_of_v<TBase, C>, "C travels as another class");
  auto* base = static_cast<TBase*>(object);
#ifndef NDEBUG
  if constexpr (std::is_polymorphic_v<TBase> && !std::is_same_v<TBase, C>)
    assert((!base || dynamic_cast<C*>(base)) && "accessor called with an object of another class");
#endif
  return static_cast<C*>(base);
}

/// The class of a member pointer (a field or a member function).
template <class M> struct TMemberClass;
template <class T, class C> struct TMemberClass<T C::*> { using Type = C; };

/// One property of class C: Get reads it (a member function or a field of C or a base), Set
/// writes it (a member function taking the value). Wherever a table entry or a panel row takes
/// accessors, it takes the description in their place.
template <class C, class G, class S> struct TProperty {
  using TValue = std::decay_t<std::invoke_result_t<const G&, C&>>;
  G Get;
  S Set;

  /// The accessor pair over TFLObject that the record and the panel call.
  operator TFLAccessor<TValue>() const {
    const TProperty p = *this;
    return {[p](TFLObject o) -> TValue { return std::invoke(p.Get, *ObjectAs<C>(o)); },
            [p](TFLObject o, TValue v) { std::invoke(p.Set, *ObjectAs<C>(o), std::move(v)); }};
  }
};

/// Describes a property by its getter and setter; it belongs to the setter's class, e.g.
///   constexpr auto Decimals = Prop(&TPXNumericDisp::Decimals, &TPXNumericDisp::SetDecimals);
template <class G, class S> constexpr auto Prop(G get, S set) {
  return TProperty<typename TMemberClass<S>::Type, G, S>{get, set};
}

/// Member index of a numbered family whose getter and setter take the member's number first
/// (T Get(int) const, void Set(int, T)): the accessors of that one member, e.g. the LED's
/// colour 3: PropAt(&TPXled::IndexedColor, &TPXled::SetIndexedColor, 3).
template <class G, class S> auto PropAt(G get, S set, int index) {
  using C = typename TMemberClass<S>::Type;
  using TValue = std::decay_t<std::invoke_result_t<const G&, C&, int>>;
  return TFLAccessor<TValue>{
      [get, index](TFLObject o) -> TValue { return std::invoke(get, *ObjectAs<C>(o), index); },
      [set, index](TFLObject o, TValue v) {
        std::invoke(set, *ObjectAs<C>(o), index, std::move(v));
      }};
}

/// A field that is read and written as it is (no setter of its own), e.g. a port's name.
template <class T, class C> TFLAccessor<T> Field(T C::*field) {
  return {[field](TFLObject o) { return ObjectAs<C>(o)->*field; },
          [field](TFLObject o, T v) { ObjectAs<C>(o)->*field = std::move(v); }};
}
