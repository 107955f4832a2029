/*
 * Implements reset, self test and model lookup for the DMM by sending commands straight over the
 * wire held in the shared state, with link_ supplying the call wrapper, tracing and context. Reset
 * and the model lookup read a reply only after a good send, while SelfTest always tries to receive
 * and combines both statuses. SelfTest also changes the connection's timeout for its duration and
 * has to put it back before it returns.
 */
#include "libquor/libdmm/imp_dmm_inherent.h"

#include "libquor/buffers/received_text.h"

ImpDmmInherentCapabilityUtility::ImpDmmInherentCapabilityUtility(DriverSession& session, ImpDmmState& state)
    : ImpInherentCapabilityUtility(session, state), link_(session, state, "ImpDmmInherentCapabilityUtility") {}

// Sends nothing to the module; the result is just the state of the connection.
int32_t ImpDmmInherentCapabilityUtility::Disable() {
    return link_.Run([&] {
        link_.Trace("", "Disable");
        return link_.state().CheckConnected();
    });
}

int32_t ImpDmmInherentCapabilityUtility::Reset() {
    return link_.Run([&] {
        link_.Trace("", "Reset");
        // The queue is emptied before anything else, even without a connection, so errors raised
        // by the reset itself stay in it.
        link_.session().GetErrorQueue().Clear();
        ImpDmmState& state = link_.state();
        int32_t code = state.CheckConnected();
        if (!is_error_status(code)) {
            // Unlike a setting, nothing is read after a failed send.
            code = send_command(*state.wire, link_.Context(), state.dmmSlot, kOpReset.opcode, kOpReset.request);
            if (!is_error_status(code)) {
                code = receive_command(*state.wire, link_.Context(), state.dmmSlot, kOpReset.opcode, kOpReset.reply);
            }
        }
        // Counts completed resets only; a failed send or receive leaves the counter alone.
        if (!is_error_status(code)) ++state.resetCounter;
        return code;
    });
}

int32_t ImpDmmInherentCapabilityUtility::ResetWithDefaults() {
    return link_.Run([&] {
        link_.Trace("", "ResetWithDefaults");
        // Checked here although Reset checks again: Reset clears the error queue first, and this
        // order keeps the queue intact when there is no connection.
        int32_t code = link_.state().CheckConnected();
        // Reset opens its own link_.Run inside this one, so Run has to allow nesting. The inherent
        // settings return to their defaults only after the module was reset.
        if (!is_error_status(code)) code = Reset();
        if (!is_error_status(code)) RestoreInherentDefaults(link_.session().GetSettings());
        return code;
    });
}

int32_t ImpDmmInherentCapabilityUtility::SelfTest(int32_t* testResult, std::string* testMessage) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("", "SelfTest");
        ImpDmmState& state = link_.state();
        // Like every operation, the connection is checked before the outputs.
        if (const int32_t connected = state.CheckConnected(); is_error_status(connected)) return connected;
        if (testResult == nullptr) return link_.NullPointer("", "SelfTest", "TestResult");
        if (testMessage == nullptr) return link_.NullPointer("", "SelfTest", "TestMessage");
        *testResult = 0;
        // Result 0 and the passed text are the starting answer, and they stand unless a reply with
        // text arrives.
        std::string message = kSelfTestPassed;
        ConnectionManager& connections = link_.session().GetConnectionManager();
        StackTimeout saved{0, 0};
        // The current timeout must be read before the self-test one replaces it, or there would be
        // nothing to restore.
        static_cast<void>(connections.GetTimeout(&saved.seconds, &saved.nanoseconds));
        static_cast<void>(connections.SetTimeout(kSelfTestTimeout.seconds, kSelfTestTimeout.nanoseconds));
        const int32_t sent =
            send_command(*state.wire, link_.Context(), state.dmmSlot, kOpSelfTest.opcode, kOpSelfTest.request);
        int32_t resultCode = 0;
        ReceivedText text;
        const int32_t received = receive_command(*state.wire, link_.Context(), state.dmmSlot, kOpSelfTest.opcode,
                                                 kOpSelfTest.reply, resultCode, text);
        // A failed receive stands: a timed-out self test must not read as passed.
        const int32_t code = DmmLink::Combine(sent, received);
        // Requires exactly 0, not merely a status without error. A reply of 5 with a text then
        // replaces both defaults, and otherwise the returned code tells whether the test ran.
        if (received == 0 && text.Arrived()) {
            *testResult = resultCode;
            message = text.Text();
        }
        // The connection may be lost during the test, so it is checked anew and the old timeout is
        // restored only if it still stands.
        if (!is_error_status(state.CheckConnected())) {
            static_cast<void>(connections.SetTimeout(saved.seconds, saved.nanoseconds));
        }
        *testMessage = message;
        return code;
    });
}

ImpDmmInherentCapabilityIdentity::ImpDmmInherentCapabilityIdentity(DriverSession& session, ImpDmmState& state)
    : ImpInherentCapabilityIdentity(session, state), link_(session, state, "ImpDmmInherentCapabilityIdentity") {}

std::string ImpDmmInherentCapabilityIdentity::ProvideInstrumentModel(int32_t* status) {
    const std::vector<int32_t> slots = link_.session().GetConnectionManager().FindSlots(kModuleTypeDmm);
    // A connected DMM has exactly one slot.
    const int32_t slot = slots.empty() ? link_.state().dmmSlot : slots.back();
    const CommandWire& wire = *link_.state().wire;
    int32_t code = send_command(wire, link_.Context(), slot, kOpGetSlotIdentity.opcode, kOpGetSlotIdentity.request);
    // The reply holds two texts and the model is the second, so the first must be received too
    // although its content is not used.
    ReceivedText first;
    ReceivedText model;
    if (!is_error_status(code)) {
        code = receive_command(wire, link_.Context(), slot, kOpGetSlotIdentity.opcode, kOpGetSlotIdentity.reply, first,
                               model);
    }
    *status = code;
    // After a failed send neither text has arrived, so the caller gets the same placeholder as in
    // simulation and must look at *status to tell the two apart.
    return first.Arrived() && model.Arrived() ? model.Text() : kNotAvailableWhileSimulating;
}
