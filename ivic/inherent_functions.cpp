// The exported functions of the IVI inherent capabilities beyond the session functions: each one member of an
// inherent interface, except revision_query (two) and error_message (none).
#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/call_template.h"
#include "platform/ivisession/text_buffer.h"

namespace {

using c_call::KeptOut;
using c_call::kFixedTextSize;
using c_call::TextOut;

}  // namespace

extern "C" {

// A failure of the second read comes after DriverRev was written; a cut driver revision goes unreported.
QUOR_EXPORT ViStatus QUORDmm_revision_query(ViSession Vi, ViChar DriverRev[256], ViChar InstrRev[256]) {
    // Two members share one lookup and one hold of the session's lock, so no other thread's call
    // on this session falls between the two reads.
    return CallOnSession(Vi, [&] {
        ComRef<IIviDriverIdentity> identity;
        // A failed lookup leaves `identity` null, and the dereference below relies on this return.
        // Neither buffer has been touched by then.
        if (const ViStatus status = QueryDriverInterface(Vi, identity); status != VI_SUCCESS) return status;
        TextOut driverRevision(DriverRev, kFixedTextSize, TextOut::Cut::kUnreported);
        const ViStatus status = c_call::Invoke<&IIviDriverIdentity::get_Revision>(Vi, *identity.get(), driverRevision);
        // Only negative statuses stop here. A positive one, a warning, lets the second read go
        // ahead, and the function then returns the second read's status.
        if (status < VI_SUCCESS) return status;
        TextOut instrumentRevision(InstrRev, kFixedTextSize);
        return c_call::Invoke<&IIviDriverIdentity::get_InstrumentFirmwareRevision>(Vi, *identity.get(),
                                                                                   instrumentRevision);
    });
}

// The status's text alone: no session, no driver, the same answer for any Vi.
QUOR_EXPORT ViStatus QUORDmm_error_message(ViSession Vi, ViStatus ErrorCode, ViChar ErrorMessage[256]) {
    // CallAtCBoundary takes no session lock, so this answers even while another thread holds the
    // session. Vi serves only to record an out-of-memory failure.
    return CallAtCBoundary(Vi,
                           [&] { return CopyTextToBuffer(DescribeStatus(ErrorCode), ErrorMessage, kFixedTextSize); });
}

QUOR_EXPORT ViStatus QUORDmm_error_query(ViSession Vi, ViInt32* ErrorCode, ViChar ErrorMessage[256]) {
    // The driver object is asked here, unlike QUORDmm_GetError, which reads the session library's
    // record. An array parameter is just a pointer in C++, so the 256 in the signature enforces
    // nothing and the size has to be passed along.
    return CallMember<&IIviDriverUtility::ErrorQuery>(Vi, __func__, KeptOut("ErrorCode", ErrorCode),
                                                      TextOut(ErrorMessage, kFixedTextSize));
}

QUOR_EXPORT ViStatus QUORDmm_self_test(ViSession Vi, ViInt16* TestResult, ViChar TestMessage[256]) {
    // TestResult is a ViInt16, not the ViInt32 of ErrorQuery's code. It is handed out apart from
    // the returned ViStatus, which reports on the call.
    return CallMember<&IIviDriverUtility::SelfTest>(Vi, __func__, KeptOut("TestResult", TestResult),
                                                    TextOut(TestMessage, kFixedTextSize));
}

QUOR_EXPORT ViStatus QUORDmm_reset(ViSession Vi) {
    return CallMember<&IIviDriverUtility::Reset>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_ResetWithDefaults(ViSession Vi) {
    return CallMember<&IIviDriverUtility::ResetWithDefaults>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_Disable(ViSession Vi) {
    return CallMember<&IIviDriverUtility::Disable>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_InvalidateAllAttributes(ViSession Vi) {
    return CallMember<&IIviDriverOperation::InvalidateAllAttributes>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_ClearInterchangeWarnings(ViSession Vi) {
    return CallMember<&IIviDriverOperation::ClearInterchangeWarnings>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_ResetInterchangeCheck(ViSession Vi) {
    return CallMember<&IIviDriverOperation::ResetInterchangeCheck>(Vi, __func__);
}

QUOR_EXPORT ViStatus QUORDmm_GetNextInterchangeWarning(ViSession Vi, ViInt32 BufferSize, ViChar InterchangeWarning[]) {
    // The caller states the size here, and TextOut takes it after the buffer, the reverse of the C
    // signature. Zero or a negative size reaches TextOut unchanged.
    return CallMember<&IIviDriverOperation::GetNextInterchangeWarning>(Vi, __func__,
                                                                       TextOut(InterchangeWarning, BufferSize));
}

QUOR_EXPORT ViStatus QUORDmm_GetNextCoercionRecord(ViSession Vi, ViInt32 BufferSize, ViChar CoercionRecord[]) {
    // One call asks for one record. A thread that reads several in a row can hold
    // QUORDmm_LockSession around the loop, which keeps other threads from taking records in
    // between.
    return CallMember<&IIviDriverOperation::GetNextCoercionRecord>(Vi, __func__, TextOut(CoercionRecord, BufferSize));
}

}  // extern "C"
