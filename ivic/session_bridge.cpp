#include "ivic/session_bridge.h"

#include <cstdint>
#include <string>

#include "driver/module/module.h"
#include "ivic/argument_conversions.h"
#include "ivic/session_unlock_guard.h"
#include "ivic/status_mapping.h"
#include "ivic/thread_com.h"
#include "platform/com/activation.h"
#include "platform/ivisession/ivi_session.h"

namespace {

constexpr const char* kTextComNotInitialized = "Could not initialize COM.";
constexpr const char* kTextTableUnavailable = "Could not access global interface table.";
constexpr const char* kTextNotRegistered = "Could not register IVI-COM driver pointer in global interface table.";
constexpr const char* kTextNotRetrieved = "Could not retrieve pointer to IVI-COM driver from global interface table.";
constexpr const char* kTextNotRevoked = "Could not remove IVI-COM driver pointer from global interface table.";

// The data pointer carries the 32-bit cookie as a value, zero-extended; it points at nothing.
ViAddr DataFromCookie(DWORD cookie) {
    return reinterpret_cast<ViAddr>(static_cast<uintptr_t>(cookie));
}
DWORD CookieFromData(ViAddr data) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(data));
}

ViStatus RecordFailure(ViSession vi, const char* text) {
    return SetSessionError(vi, IVI_ERROR_CANNOT_RECOVER, text);
}

// The data pointer of `vi`: read from the session that the exported call holds locked, or, outside such a call,
// from the session library.
ViStatus ReadSessionData(ViSession vi, ViAddr& data) {
    if (const ivi_session::LockedSession* held = SessionUnlockGuard::HeldByThisThread(vi)) {
        return held->GetDataPtr(&data);
    }
    return IviSession_GetDataPtr(vi, &data);
}

// A new driver object, not initialized; null when COM cannot be entered or the object cannot be made.
ComRef<IUnknown> CreateDriverObject() {
    ComRef<IUnknown> driver;
    if (FAILED(EnsureThreadComInitialized())) return driver;
    CLSID clsid;
    if (FAILED(CoCreateInstance(GetDriverClsid(clsid), nullptr, CLSCTX_ALL, IID_IUnknown, driver.putVoid()))) {
        return ComRef<IUnknown>();
    }
    return driver;
}

// Disposes of the session. With `moveError` the session's error record is carried over to VI_NULL once the
// session is gone, since nobody could read it on a dead handle.
ViStatus DisposeSession(ViSession vi, bool moveError) noexcept {
    ViStatus code = VI_SUCCESS;
    std::string text;
    if (moveError) {
        try {
            const ViInt32 size = IviSession_GetError(vi, 0, &code, nullptr);
            text.resize(size > 0 ? static_cast<std::size_t>(size) : 1);
            if (IviSession_GetError(vi, size, &code, text.data()) != VI_SUCCESS) moveError = false;
        } catch (...) {  // out of memory: the text stays with the session
            moveError = false;
        }
    }
    const ViStatus status = IviSession_Dispose(vi);
    if (status == VI_SUCCESS && moveError) static_cast<void>(SetSessionError(VI_NULL, code, text.c_str()));
    return status;
}

}  // namespace

ViStatus GetDriverFromSession(ViSession vi, REFIID iid, void** face) noexcept {
    *face = nullptr;
    if (FAILED(EnsureThreadComInitialized())) return RecordFailure(vi, kTextComNotInitialized);
    ViAddr data = nullptr;
    if (const ViStatus read = ReadSessionData(vi, data); read != VI_SUCCESS) return read;
    IGlobalInterfaceTable* table = QUORDmmModule().GlobalInterfaceTable();
    if (table == nullptr) return RecordFailure(vi, kTextTableUnavailable);
    const DWORD cookie = CookieFromData(data);
    if (SUCCEEDED(table->GetInterfaceFromGlobal(cookie, iid, face))) return VI_SUCCESS;
    // The table's failure and the object's refusal are reported apart; asking each in turn tells them apart.
    ComRef<IUnknown> driver;
    if (FAILED(table->GetInterfaceFromGlobal(cookie, IID_IUnknown, driver.putVoid()))) {
        return RecordFailure(vi, kTextNotRetrieved);
    }
    ComRef<IUnknown> answer;
    if (const HRESULT queried = driver->QueryInterface(iid, answer.putVoid()); FAILED(queried)) {
        return MapHResultToStatus(vi, queried);
    }
    // The object answers: the table refused the first fetch.
    return RecordFailure(vi, kTextNotRetrieved);
}

ViStatus InitSession(ViRsrc resourceName, ViBoolean idQuery, ViBoolean reset, ViConstString optionString,
                     ViSession* vi) {
    if (vi == nullptr) return IVI_ERROR_NULL_POINTER;
    *vi = VI_NULL;
    const ComRef<IUnknown> object = CreateDriverObject();
    if (!object) return kUnmappedStatus;
    ComRef<IIviDriver> driver;
    if (const HRESULT hr = object->QueryInterface(driver.put()); FAILED(hr)) return MapHResultToStatus(VI_NULL, hr);
    const ComBstr resource = ToBstr(resourceName, CP_ACP);
    const ComBstr options = OptionsToBstr(optionString);
    const HRESULT hr = driver->Initialize(resource.get(), ToVariantBool(idQuery), ToVariantBool(reset), options.get());
    if (FAILED(hr)) return MapHResultToStatus(VI_NULL, hr);
    // A success the C face has no status for would leave an open session behind an error: the driver is
    // closed again and the failure recorded as init failures are.
    if (!LookupStatus(hr)) {
        const ViStatus status = ReportUnmappedHResult(VI_NULL);
        static_cast<void>(driver->Close());
        return status;
    }
    if (const ViStatus status = RegisterComDriverSession(driver.get(), vi); status != VI_SUCCESS) return status;
    return MapHResultToStatus(*vi, hr);
}

ViStatus RegisterComDriverSession(IIviDriver* driver, ViSession* vi) noexcept {
    *vi = VI_NULL;
    ViSession session = VI_NULL;
    if (const ViStatus status = IviSession_New(&session); status != VI_SUCCESS) {
        // The session library records nothing; no session for want of memory reads as any such failure of a call.
        return status == IVI_ERROR_OUT_OF_MEMORY ? SetSessionError(VI_NULL, status, GetStatusMessage(status)) : status;
    }
    ViStatus status = VI_SUCCESS;
    bool registered = false;
    DWORD cookie = 0;
    IGlobalInterfaceTable* table = QUORDmmModule().GlobalInterfaceTable();
    if (table == nullptr) {
        status = RecordFailure(session, kTextTableUnavailable);
    } else if (FAILED(table->RegisterInterfaceInGlobal(driver, IID_IUnknown, &cookie))) {
        status = RecordFailure(session, kTextNotRegistered);
    } else {
        registered = true;
        status = IviSession_SetDataPtr(session, DataFromCookie(cookie));
    }
    if (status == VI_SUCCESS) {
        *vi = session;
        return VI_SUCCESS;
    }
    if (registered) static_cast<void>(table->RevokeInterfaceFromGlobal(cookie));
    static_cast<void>(DisposeSession(session, !registered));
    return status;
}

ViStatus CloseSession(ViSession vi) noexcept {
    ComRef<IUnknown> object;
    if (const ViStatus status = QueryDriverInterface(vi, object); status != VI_SUCCESS) return status;
    ComRef<IIviDriver> driver;
    const HRESULT queried = object->QueryInterface(driver.put());
    const ViStatus closed = MapHResultToStatus(vi, FAILED(queried) ? queried : driver->Close());
    const ViStatus revoked = RevokeComDriverSession(vi, closed != VI_SUCCESS);
    return closed != VI_SUCCESS ? closed : revoked;
}

ViStatus RevokeComDriverSession(ViSession vi, bool errorRecorded) noexcept {
    ViAddr data = nullptr;
    if (const ViStatus status = ReadSessionData(vi, data); status != VI_SUCCESS) return status;
    ViStatus status = VI_SUCCESS;
    IGlobalInterfaceTable* table = QUORDmmModule().GlobalInterfaceTable();
    if (table == nullptr) {
        status = RecordFailure(vi, kTextTableUnavailable);
    } else if (FAILED(table->RevokeInterfaceFromGlobal(CookieFromData(data)))) {
        status = RecordFailure(vi, kTextNotRevoked);
    }
    const ViStatus disposed = DisposeSession(vi, errorRecorded || status != VI_SUCCESS);
    return status != VI_SUCCESS ? status : disposed;
}

ViStatus GetIdentityInterface(ViSession vi, ComRef<IIviDriverIdentity>& identity) noexcept {
    if (vi != VI_NULL) return QueryDriverInterface(vi, identity);
    identity = ComRef<IIviDriverIdentity>();
    const ComRef<IUnknown> object = CreateDriverObject();
    if (!object) return kUnmappedStatus;
    return MapHResultToStatus(vi, object->QueryInterface(identity.put()));
}
