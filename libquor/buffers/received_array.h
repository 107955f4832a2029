// An array result of a command pair that the receive allocates ("%aD" into a null pointer). It is released
// with its holder on every path, also when the receive failed after allocating it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "libquor/stack/command_pair.h"

template <typename T>
class ReceivedArray {
public:
    ReceivedArray() = default;
    ReceivedArray(const ReceivedArray&) = delete;
    ReceivedArray& operator=(const ReceivedArray&) = delete;
    ~ReceivedArray() { free_received_array(data_); }

    // The receive got through: the array holds what the reply carried (nothing when the reply had no payload).
    bool Arrived() const { return arrived_; }
    std::span<const T> Elements() const {
        return data_ == nullptr || count_ <= 0 ? std::span<const T>()
                                               : std::span<const T>(data_, static_cast<size_t>(count_));
    }

private:
    friend struct stack_detail::ReplySlot<ReceivedArray<T>>;

    int32_t count_ = 0;  // capacity 0: the receive allocates the block
    T* data_ = nullptr;
    bool arrived_ = false;
};

template <typename T>
struct stack_detail::ReplySlot<ReceivedArray<T>> {
    static constexpr int32_t kFields = 2;
    explicit ReplySlot(ReceivedArray<T>& r) : result(&r) {}
    void** put(void** out) {
        out[0] = &result->count_;
        out[1] = &result->data_;
        return out + 2;
    }
    void finish() { result->arrived_ = true; }
    ReceivedArray<T>* result;
};
