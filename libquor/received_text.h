// A text result of a command pair that the receive allocates ("%a1" into a null pointer). It is released with
// its holder and read no further than the count that arrived, so a peer's text without its closing zero is
// still read safely.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "libquor/stack/command_pair.h"

class ReceivedText {
 public:
  ReceivedText() = default;
  ReceivedText(const ReceivedText&) = delete;
  ReceivedText& operator=(const ReceivedText&) = delete;
  ~ReceivedText() {
    if (data_ != nullptr) free_received_array(data_);
  }

  bool Arrived() const { return data_ != nullptr; }
  std::string Text() const {
    return Arrived() ? std::string(data_, strnlen(data_, static_cast<size_t>(count_))) : std::string();
  }

 private:
  friend struct stack_detail::ReplySlot<ReceivedText>;

  int32_t count_ = 0;  // capacity 0: the receive allocates the block
  char* data_ = nullptr;
};

template <>
struct stack_detail::ReplySlot<ReceivedText> {
  static constexpr int32_t kFields = 2;
  explicit ReplySlot(ReceivedText& r) : result(&r) {}
  void** put(void** out) {
    out[0] = &result->count_;
    out[1] = &result->data_;
    return out + 2;
  }
  void finish() {}
  ReceivedText* result;
};
