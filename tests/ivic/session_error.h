// The error a session holds (VI_NULL: the calling thread's), read whole as a caller would, which clears it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/ivisession/ivi_session.h"

struct SessionError {
    ViStatus code = VI_SUCCESS;
    std::string text;

    bool operator==(const SessionError&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const SessionError& error) {
        return out << std::hex << "0x" << static_cast<uint32_t>(error.code) << std::dec << " \"" << error.text << "\"";
    }
};

inline SessionError TakeSessionError(ViSession vi) {
    SessionError error;
    const ViInt32 size = IviSession_GetError(vi, 0, &error.code, nullptr);
    if (size <= 0) return {size, "(no record)"};
    std::string buffer(static_cast<std::size_t>(size), '\0');
    static_cast<void>(IviSession_GetError(vi, size, &error.code, buffer.data()));
    error.text = buffer.c_str();
    return error;
}

// A record that no call of a test writes: one still there afterwards shows that nothing was recorded.
inline const SessionError kEarlierError{-99, "earlier"};

inline void RecordEarlierError(ViSession vi) {
    static_cast<void>(IviSession_SetError(vi, kEarlierError.code, kEarlierError.text.c_str()));
}
