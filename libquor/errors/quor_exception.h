// The error value of the instrument libraries, thrown and caught by value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

inline constexpr std::size_t kErrorInsertCount = 5;

// The string arguments a message was formatted from: the n-th %s of the code's text takes values[n - 1].
// Inserts the text does not take stay empty.
struct ErrorInserts {
    std::array<std::string, kErrorInsertCount> values;

    void Clear() {
        for (std::string& value : values) value.clear();
    }
};

// A status code (0 success, negative error, positive warning), its full message and the inserts the
// message was built from. Deliberately not a std::exception: catchers copy it into their error record.
struct QUORException {
    // Code 0 means that no error was caught.
    QUORException() = default;
    QUORException(int32_t code_in, std::string message_in) : code(code_in), message(std::move(message_in)) {}

    int32_t code = 0;
    std::string message;
    ErrorInserts inserts;
};
