// Accessor records through which the driver reads and writes properties of the library's capability
// objects without knowing their classes.
#pragma once

#include <cstdint>
#include <type_traits>

template <typename Owner, typename Value>
struct PropertyEntry {
    using Getter = int32_t (*)(Owner* owner, Value* value);
    using Setter = int32_t (*)(Owner* owner, Value value);

    Owner* owner = nullptr;
    Getter get = nullptr;
    Setter put = nullptr;  // null for a read-only property
};

namespace detail {

template <typename Accessor>
struct AccessorTraits;

template <typename Owner, typename Value>
struct AccessorTraits<int32_t (Owner::*)(Value*)> {
    using OwnerType = Owner;
    using ValueType = Value;
};

// A setter may take its value by const reference; the record carries the value itself.
template <typename Owner, typename Value>
struct AccessorTraits<int32_t (Owner::*)(Value)> {
    using OwnerType = Owner;
    using ValueType = std::remove_cvref_t<Value>;
};

}  // namespace detail

// The record of a read-only property. The getter calls the owner's virtual accessor, so a derived class's
// override is what runs.
template <auto Get>
auto ReadOnlyProperty(typename detail::AccessorTraits<decltype(Get)>::OwnerType* owner) {
    using Owner = typename detail::AccessorTraits<decltype(Get)>::OwnerType;
    using Value = typename detail::AccessorTraits<decltype(Get)>::ValueType;
    return PropertyEntry<Owner, Value>{owner, [](Owner* o, Value* value) { return (o->*Get)(value); }, nullptr};
}

// The record of a property's setter alone, for a caller that only writes it.
template <auto Put>
auto WriteOnlyProperty(typename detail::AccessorTraits<decltype(Put)>::OwnerType* owner) {
    using Owner = typename detail::AccessorTraits<decltype(Put)>::OwnerType;
    using Value = typename detail::AccessorTraits<decltype(Put)>::ValueType;
    return PropertyEntry<Owner, Value>{owner, nullptr, [](Owner* o, Value value) { return (o->*Put)(value); }};
}

// The record of a read-write property.
template <auto Get, auto Put>
auto ReadWriteProperty(typename detail::AccessorTraits<decltype(Get)>::OwnerType* owner) {
    auto entry = ReadOnlyProperty<Get>(owner);
    entry.put = WriteOnlyProperty<Put>(owner).put;
    return entry;
}
