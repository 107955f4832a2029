// What a member pointer of a driver interface tells the C functions: the interface that declares it, and for a
// property, the value its get hands out (V of get(V*)) or its put takes (V of put(V)).
#pragma once

#include <tuple>
#include <type_traits>

#include "platform/com/hresult.h"

namespace c_call {

template <class Member>
struct MemberOf;
template <class I, class... Arguments>
struct MemberOf<HRESULT (I::*)(Arguments...)> {
    using Interface = I;
    using Parameters = std::tuple<Arguments...>;
};

template <auto Member>
using InterfaceOf = typename MemberOf<decltype(Member)>::Interface;
template <auto Get>
using GotValue = std::remove_pointer_t<std::tuple_element_t<0, typename MemberOf<decltype(Get)>::Parameters>>;
template <auto Put>
using PutValue = std::tuple_element_t<0, typename MemberOf<decltype(Put)>::Parameters>;

}  // namespace c_call
