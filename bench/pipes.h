// The pipes between a benchmark and a process it forks, one each way.
#pragma once

#include <unistd.h>

#include <array>

namespace bench {

// Makes both pipes, or neither: false when one could not be made.
inline bool MakePipes(std::array<int, 2>& first, std::array<int, 2>& second) {
    if (::pipe(first.data()) != 0) return false;
    if (::pipe(second.data()) == 0) return true;
    ::close(first[0]);
    ::close(first[1]);
    return false;
}

}  // namespace bench
