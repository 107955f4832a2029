// The driver object of the driver-core targets: the driver class made as COM makes it, once per process, in a
// private system root, with the call context of Initialize in place for the reports that its steps make.
#pragma once

#include "driver/framework/call_context.h"
#include "driver/interfaces/guids.h"
#include "driver/quordmm/quordmm.h"
#include "fuzz_support.h"
#include "platform/atl/creator.h"
#include "platform/com/com_ref.h"
#include "platform/com/error_info.h"

namespace fuzz {

inline QUORDmm& Driver() {
    static QUORDmm* const driver = [] {
        SystemRootForProcess::Path();
        static ComRef<IUnknown> object;
        if (FAILED(CComCreator<QUORDmm>::CreateInstance(nullptr, IID_ISupportErrorInfo, object.putVoid()))) abort();
        auto* made = static_cast<QUORDmm*>(static_cast<ISupportErrorInfo*>(object.get()));
        static const CCallContext kContext = MakeCallContext(IID_IIviDriver, "IIviDriver", "Initialize");
        made->PushCallContext(kContext);
        return made;
    }();
    return *driver;
}

// Drops the error object a report left, as the next call of a client would.
inline void ClearErrorObject() {
    SetErrorInfo(0, nullptr);
}

}  // namespace fuzz
