// The bridge between IVI-C sessions and driver objects. Each session is one QUORDmm COM object, kept between
// calls in the process's Global Interface Table; the session's data pointer holds the table's cookie as a
// value. The C functions reach the object only through its COM interfaces, so every C call is locked, checked,
// traced and reported by the object face like a COM client's.
#pragma once

#include "driver/interfaces/interfaces.h"
#include "driver/module/driver_clsid.h"
#include "ivic/QUORDmm.h"
#include "platform/com/com_ref.h"
#include "platform/com/unknown.h"

// The class id of the driver's coclass, copied into `clsid`.
inline const CLSID& GetDriverClsid(CLSID& clsid) {
    clsid = GetDriverClsid();
    return clsid;
}

// The `iid` interface of a session's driver object with a reference for the caller, asked of the Global Interface
// Table itself, so that a call takes this one reference and no other. It runs within the exported call's hold on
// the session (CallOnSession), which took the session's lock before the call began and gives it back after the
// last output is copied, and reads the session that hold found: the lookup takes no lock of its own, so a function
// that skipped the hold would not wait for another thread's. A handle that is not a live session gives the session
// library's status, nothing recorded; a failure of COM or of the table gives IVI_ERROR_CANNOT_RECOVER with its text
// recorded on the session; a driver object that does not offer the interface gives the mapped status of its answer.
[[nodiscard]] ViStatus GetDriverFromSession(ViSession vi, REFIID iid, void** face) noexcept;
// GetDriverFromSession for `Interface`.
template <class Interface>
[[nodiscard]] ViStatus QueryDriverInterface(ViSession vi, ComRef<Interface>& face) noexcept {
    return GetDriverFromSession(vi, Interface::kIid, face.putVoid());
}

// The body of both init functions. `vi` receives the new session, or VI_NULL whenever the result is an error or
// no session could be kept; errors are then recorded under VI_NULL. An Initialize warning comes with the open
// session and is recorded on it. Throws std::bad_alloc or detail::TextNotConverted while it converts the texts,
// before anything is kept (the driver object is then gone and `vi` VI_NULL).
[[nodiscard]] ViStatus InitSession(ViRsrc resourceName, ViBoolean idQuery, ViBoolean reset, ViConstString optionString,
                                   ViSession* vi);

// A new session whose data pointer is the cookie of `driver` in the Global Interface Table. A failure after the
// session was made leaves nothing behind: the entry revoked, the session disposed, `vi` VI_NULL, and a text this
// layer recorded moved to VI_NULL. No session for want of memory (IVI_ERROR_OUT_OF_MEMORY) is recorded under VI_NULL
// with its standard text; another failure of the session library, with nothing.
[[nodiscard]] ViStatus RegisterComDriverSession(IIviDriver* driver, ViSession* vi) noexcept;

// The body of QUORDmm_close: the driver closed, then its entry revoked and the session disposed whatever
// closing gave. A failed lookup leaves everything as it was, so the close can be retried.
[[nodiscard]] ViStatus CloseSession(ViSession vi) noexcept;

// Takes the session's driver out of the Global Interface Table and disposes of the session. A handle whose data
// pointer cannot be read is refused and stays. `errorRecorded` says that a failure of this close is recorded on
// the session: it moves to VI_NULL once the session is gone, as do this layer's own texts.
[[nodiscard]] ViStatus RevokeComDriverSession(ViSession vi, bool errorRecorded = false) noexcept;

// The identity interface of the session's driver, or of a temporary driver object, never initialized, when
// `vi` is VI_NULL (only the identity values the driver fixes answer there).
[[nodiscard]] ViStatus GetIdentityInterface(ViSession vi, ComRef<IIviDriverIdentity>& identity) noexcept;

// The driver's prefix; needs neither a session nor COM.
inline const char* GetSpecificPrefix() {
    return "QUORDmm";
}
