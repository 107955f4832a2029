// A text result of a command pair that the receive allocates ("%a1" into a null pointer). It is released with
// its holder and read no further than the count that arrived, so a peer's text without its closing zero is
// still read safely.
#pragma once

#include <cstring>
#include <string>

#include "libquor/buffers/received_array.h"

class ReceivedText : public ReceivedArray<char> {
public:
    // Whether the module sent a text; in simulation nothing arrives.
    bool Arrived() const { return !Elements().empty(); }
    std::string Text() const {
        const auto bytes = Elements();
        if (bytes.empty()) return {};
        return std::string(bytes.data(), strnlen(bytes.data(), bytes.size()));
    }
};

template <>
struct stack_detail::ReplySlot<ReceivedText> : stack_detail::ReplySlot<ReceivedArray<char>> {
    explicit ReplySlot(ReceivedText& r) : ReplySlot<ReceivedArray<char>>(r) {}
};
