/*
 * Builds the texts of refused parameters. The two refusal functions record theirs for the session
 * and pass on what SetSessionError returns; WithValue only formats and leaves the recording to its
 * caller.
 */
#include "ivic/call_parameters.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/msgtable/format_message.h"

namespace c_call {

ViStatus RefuseNullPointer(ViSession vi, const char* name) {
    return SetSessionError(vi, IVI_ERROR_NULL_POINTER, ("Parameter " + std::string(name) + " is VI_NULL.").c_str());
}

std::string WithValue(const char* text, ViInt32 value) {
    const std::string decimal = std::to_string(value);
    const std::array<std::string_view, 1> inserts{decimal};
    return msgtable::SubstituteInserts(text, inserts);
}

ViStatus RefuseInvalidValue(ViSession vi, ViInt32 value, const char* function, const char* parameter) {
    const std::string text = std::to_string(value);
    // The inserts are views in placeholder order, the value first, so `text` must stay alive until
    // the substitution is done.
    const std::array<std::string_view, 3> inserts{text, function, parameter};
    return SetSessionError(vi, IVI_ERROR_INVALID_VALUE,
                           msgtable::SubstituteInserts(GetStatusMessage(IVI_ERROR_INVALID_VALUE), inserts).c_str());
}

}  // namespace c_call
