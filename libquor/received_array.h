// An array result of a command pair that the receive allocates ("%a4" and the like into a null pointer). It is
// released with its holder and read no further than the count that arrived.
#pragma once

#include <cstdint>
#include <span>

#include "libquor/stack/command_pair.h"

template <typename T>
class ReceivedArray {
 public:
  ReceivedArray() = default;
  ReceivedArray(const ReceivedArray&) = delete;
  ReceivedArray& operator=(const ReceivedArray&) = delete;
  ~ReceivedArray() {
    if (data_ != nullptr) free_received_array(data_);
  }

  // An empty array arrives as none.
  bool Arrived() const { return data_ != nullptr; }
  std::span<const T> Elements() const {
    return Arrived() && count_ > 0 ? std::span<const T>(data_, static_cast<size_t>(count_)) : std::span<const T>();
  }

 private:
  friend struct stack_detail::ReplySlot<ReceivedArray<T>>;

  int32_t count_ = 0;  // capacity 0: the receive allocates the block
  T* data_ = nullptr;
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
  void finish() {}
  ReceivedArray<T>* result;
};
