// A value alone on the cache lines it covers, for the process-wide objects that every call reads: a neighbour that
// other threads write would turn each of those reads into a miss, however rarely the object itself changes. The
// processor fetches lines in pairs, so the value is aligned to, and padded to a multiple of, two lines.
#pragma once

#include <cstddef>
#include <utility>

inline constexpr std::size_t kOwnLinesAlignment = 128;

template <class T>
struct alignas(kOwnLinesAlignment) OwnLines {
    template <class... Args>
    constexpr explicit OwnLines(Args&&... args) : value(std::forward<Args>(args)...) {}

    T value;
};

// A new T on lines of its own, never destroyed: a call from the process's last moments still finds it.
template <class T, class... Args>
T& MakeOnOwnLines(Args&&... args) {
    return (new OwnLines<T>(std::forward<Args>(args)...))->value;
}
