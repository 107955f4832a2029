// The coercion records of a driver, first in first out. Nothing in this driver records a coercion, so the
// queue stays empty; the inherent operation still reads it.
#pragma once

#include <deque>
#include <string>

#include "platform/com/types.h"

class CoercionRecordQueue {
public:
    explicit CoercionRecordQueue(LONG capacity) : capacity_(capacity) {}

    LONG Capacity() const { return capacity_; }
    // Removes and returns the oldest record; the empty text when there is none.
    std::string TakeFirst() {
        if (records_.empty()) return {};
        std::string record = std::move(records_.front());
        records_.pop_front();
        return record;
    }

private:
    LONG capacity_;
    std::deque<std::string> records_;
};
