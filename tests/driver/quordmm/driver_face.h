// A driver object seen through one of its interfaces, as a client holding that interface pointer calls it: the
// IIviDriver members through the IQUORDmm face, which also serves IIviDriver.
#pragma once

#include <type_traits>

#include "driver/interfaces/interfaces.h"

template <class Interface, class Driver>
Interface& Face(Driver& driver) {
    if constexpr (std::is_same_v<Interface, IIviDriver>) {
        return static_cast<IQUORDmm&>(driver);
    } else {
        return driver;
    }
}
