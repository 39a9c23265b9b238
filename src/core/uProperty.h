// Property descriptions: each property of a class is described once, by its typed getter and
// setter, and that one description gives the accessors of its record entry (and so its copying)
// and of its property panel row.
#pragma once

#include "core/uFileLoader.h"

#include <cassert>
#include <functional>
#include <type_traits>
#include <utility>

/// The type whose pointer carries an object of class C as a TFLObject. A hierarchy whose
/// objects travel as their common base names it TObjectBase (instruments: TPXElement, see
/// TPXElement::AsObject); any other class travels as itself.
template <class C, class = void> struct TObjectBaseOf { using Type = C; };
template <class C> struct TObjectBaseOf<C, std::void_t<typename C::TObjectBase>> {
  using Type = typename C::TObjectBase;
};

/// The object behind a registry or panel pointer, as class C. This is the one place where that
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

/// The class of a member pointer.
template <class M> struct TMemberClass;
template <class T, class C> struct TMemberClass<T C::*> { using Type = C; };

/// One property of class C: Get reads it (a member function or a field of C or a base), Set
/// writes it (a member function taking the value). Wherever a record entry or a panel row takes
/// a getter and setter, it takes the description in their place.
template <class C, class G, class S> struct TProperty {
  using TValue = std::decay_t<std::invoke_result_t<const G&, C&>>;
  G Get;
  S Set;

  /// The accessor pair over TFLObject that the registry and the panel call.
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
