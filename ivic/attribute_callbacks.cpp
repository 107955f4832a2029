/*
 * Supplies the one getter that ignores its session, sending its text through the shared BSTR
 * buffer rule.
 */
#include "ivic/attribute_callbacks.h"

namespace attribute_callbacks {

ViStatus GetPrefix(ViSession /*vi*/, ViConstString /*channel*/, ViInt32 size, ViChar buffer[]) {
    const ComBstr prefix = ToBstr(GetSpecificPrefix(), CP_THREAD_ACP);
    return CopyBstrToBuffer(prefix.get(), buffer, size);
}

}  // namespace attribute_callbacks
