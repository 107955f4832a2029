// Every exported function that reaches the driver, called the way a C program calls it: what each one passes
// to which COM member, and what it delivers into its caller's variables when the member double answers.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ivic/QUORDmm.h"
#include "member_double.h"

namespace function_calls {

// A value no member double writes: a variable that still holds it was left as the caller set it.
inline constexpr double kUnsetReal = -7.0;
inline constexpr ViInt32 kUnsetLong = -7;
inline constexpr ViBoolean kUnsetFlag = 7;
inline constexpr ViInt16 kUnsetShort = -7;
inline constexpr ViInt32 kArraySize = 6;
inline constexpr std::size_t kTextSize = 256;

using Readings = std::array<ViReal64, kArraySize>;
inline constexpr Readings kUnsetReadings{kUnsetReal, kUnsetReal, kUnsetReal, kUnsetReal, kUnsetReal, kUnsetReal};

// The caller's variables of any of the functions, preset.
struct Outputs {
    std::array<ViReal64, 3> reals{kUnsetReal, kUnsetReal, kUnsetReal};
    std::array<ViInt32, 3> longs{kUnsetLong, kUnsetLong, kUnsetLong};
    ViBoolean flag = kUnsetFlag;
    ViInt16 shortValue = kUnsetShort;
    std::array<Readings, 3> arrays{kUnsetReadings, kUnsetReadings, kUnsetReadings};
    std::array<std::string, 2> texts{"unset", "unset"};
    bool operator==(const Outputs&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outputs& outputs);

// The fixed-size text buffers a function writes into, read back into Outputs::texts.
struct TextBuffers {
    std::array<std::array<ViChar, kTextSize>, 2> buffers{};
    explicit TextBuffers(const Outputs& outputs) {
        for (std::size_t i = 0; i < buffers.size(); ++i) std::strcpy(buffers[i].data(), outputs.texts[i].c_str());
    }
    void ReadInto(Outputs& outputs) const {
        for (std::size_t i = 0; i < buffers.size(); ++i) outputs.texts[i] = buffers[i].data();
    }
};

struct FunctionCall {
    const char* name;
    std::function<ViStatus(ViSession, Outputs&)> call;
    std::vector<member_double::Call> calls;
    Outputs delivered;
    std::function<void(member_double::Script&)> arrange = [](member_double::Script&) {};
};

inline void PrintTo(const FunctionCall& function, std::ostream* out) {
    *out << function.name;
}

// One row per function, in the order of the header.
const std::vector<FunctionCall>& AllFunctionCalls();

}  // namespace function_calls
