/*
 * Keeps a scan's settings in fields and turns them into module commands sent through link_.
 * Repeat, Continuous and Delay wait in their fields until Start sends them, while put_List and the
 * trigger setters talk to the module at once and cache the new value afterwards. Settings
 * accessors, trigger accessors and Start run CheckReset first, so defaults are back before a stale
 * field is read or sent. A caller uploads the list and places the triggers, calls Start, then
 * follows the scan through Wait, get_IsScanning or the status calls.
 */
#include "libquor/libdmm/imp_dmm_scan.h"

#include <algorithm>
#include <vector>

#include "libquor/buffers/scan_buffer.h"
#include "libquor/libdmm/dmm_codes.h"
#include "libquor/libdmm/scan_time.h"
#include "libquor/session/module_type.h"

namespace {

// Compared byte for byte with the split token, so "meas" or " MEAS" is looked up as a
// configuration name instead.
constexpr const char* kMeasurementToken = "MEAS";
constexpr const char* kSeparators = ";/";
// Start sends this in place of repeat_ while continuous_ is set; the stored repeat count survives
// switching Continuous on and off.
constexpr int32_t kContinuousRepeat = -1;
constexpr uint8_t kTriggerLineFlag = 0x00;
// Scan entries carry value 0; a configuration entry carries the configuration's id as its one data word.
constexpr int32_t kEntryValue = 0;
constexpr int32_t kEntryCount = 1;
// Replies the upload leaves in flight while it goes on.
constexpr int32_t kRepliesInFlight = 1;
// The status reply's seven values; value 4 is the status of the scan.
constexpr size_t kStatusValues = 7;
// Zero-based index of value 4: the reply fills v[0] to v[6], and v[3] holds the scan's own code.
constexpr size_t kStatusResult = 3;

bool IsInput(int32_t type) {
    return type % 2 == 1;
}
// The pairs are 1-2, 3-4 and 5-6, so Paired(3) is 4 and Paired(4) is 3. Paired(0) would be -1,
// outside positions_, which is why SetTriggerPosition checks the range before calling this.
int32_t Paired(int32_t type) {
    return IsInput(type) ? type + 1 : type - 1;
}

}  // namespace

// Members are initialised in the order of their declaration, so the property entries are bound
// before link_ exists. Binding must not call an accessor, since the accessors use link_.
ImpDmmScan::ImpDmmScan(DriverSession& session, ImpDmmState& state)
    : Repeat(ReadWriteProperty<&ImpDmmScan::get_Repeat, &ImpDmmScan::put_Repeat>(this)),
      Continuous(ReadWriteProperty<&ImpDmmScan::get_Continuous, &ImpDmmScan::put_Continuous>(this)),
      Delay(ReadWriteProperty<&ImpDmmScan::get_Delay, &ImpDmmScan::put_Delay>(this)),
      IsScanning(ReadOnlyProperty<&ImpDmmScan::get_IsScanning>(this)),
      PrimaryInput(ReadWriteProperty<&ImpDmmScan::get_PrimaryInput, &ImpDmmScan::put_PrimaryInput>(this)),
      PrimaryOutput(ReadWriteProperty<&ImpDmmScan::get_PrimaryOutput, &ImpDmmScan::put_PrimaryOutput>(this)),
      SecondaryInput(ReadWriteProperty<&ImpDmmScan::get_SecondaryInput, &ImpDmmScan::put_SecondaryInput>(this)),
      SecondaryOutput(ReadWriteProperty<&ImpDmmScan::get_SecondaryOutput, &ImpDmmScan::put_SecondaryOutput>(this)),
      InitTrigger(ReadWriteProperty<&ImpDmmScan::get_InitTrigger, &ImpDmmScan::put_InitTrigger>(this)),
      CompleteTrigger(ReadWriteProperty<&ImpDmmScan::get_CompleteTrigger, &ImpDmmScan::put_CompleteTrigger>(this)),
      List(ReadWriteProperty<&ImpDmmScan::get_List, &ImpDmmScan::put_List>(this)),
      link_(session, state, "ImpDmmScan") {}

// ---- Settings ---------------------------------------------------------------------------------------------

void ImpDmmScan::CheckReset() {
    // Any difference counts, not just a step of one: if the counter goes from 2 to 5 between two
    // calls, the settings are reset once and 5 is remembered.
    const int32_t resets = link_.state().resetCounter;
    if (resets == resetCountSeen_) return;
    resetCountSeen_ = resets;
    ResetSettings();
}

void ImpDmmScan::ResetSettings() {
    list_.clear();
    continuous_ = false;
    delay_ = 0.0;
    repeat_ = 0;
    // An earlier "not scanning" answer does not outlive a reset; the next get_IsScanning asks the
    // module again.
    scanActive_ = true;
    // Yields 1, 0, 1, 0, 1, 0 for types 1 to 6, the same values as the initialiser of positions_
    // in the header; the two must stay in step.
    for (int32_t type = kInitTrigger; type <= kSecondaryOutput; ++type) {
        Position(type) = IsInput(type) ? kFollowLine : kNoLine;
    }
}

// The cache comes in as a reference to the field, so when CheckReset restores the defaults the
// caller gets the default and not the value from before the reset. A negative code from Ready
// returns before *val is written.
template <typename Value>
int32_t ImpDmmScan::GetCached(const char* name, const Value& cache, Value* val) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("get_", name);
        CheckReset();
        if (const int32_t ready = link_.Ready("get_", name, val); ready < 0) return ready;
        *val = cache;
        return codes::kSuccess;
    });
}

// Stores the value without a range check; a delay that cannot be split into seconds and
// nanoseconds is only refused by Start. Without a connection the new value is dropped, though a
// pending reset has been taken over by then.
template <typename Value>
int32_t ImpDmmScan::PutCached(const char* name, Value& cache, const Value& val) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("put_", name, {link_.FormatValue(detail::kValueName, val)});
        CheckReset();
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        cache = val;
        return codes::kSuccess;
    });
}

int32_t ImpDmmScan::get_Repeat(int32_t* val) {
    return GetCached("Repeat", repeat_, val);
}
int32_t ImpDmmScan::put_Repeat(int32_t val) {
    return PutCached("Repeat", repeat_, val);
}
int32_t ImpDmmScan::get_Continuous(bool* val) {
    return GetCached("Continuous", continuous_, val);
}
int32_t ImpDmmScan::put_Continuous(bool val) {
    return PutCached("Continuous", continuous_, val);
}
int32_t ImpDmmScan::get_Delay(double* val) {
    return GetCached("Delay", delay_, val);
}
int32_t ImpDmmScan::put_Delay(double val) {
    return PutCached("Delay", delay_, val);
}
int32_t ImpDmmScan::get_List(std::string* val) {
    return GetCached("List", list_, val);
}

int32_t ImpDmmScan::get_IsScanning(bool* val) {
    // Once the module said no scan runs, the answer needs neither the module nor the error queue.
    if (!scanActive_ && val != nullptr && link_.state().CheckConnected() == codes::kSuccess) {
        // This short path runs outside link_.Run, so an exception thrown while tracing is caught
        // here and handed to Run as kOutOfMemory instead of leaving the method.
        try {
            link_.Trace("get_", "IsScanning");
            *val = false;
            return codes::kSuccess;
        } catch (...) {
            return link_.Run([] { return codes::kOutOfMemory; });
        }
    }
    return link_.Run([&]() -> int32_t {
        link_.Trace("get_", "IsScanning");
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) {
            if (val != nullptr) *val = false;
            scanActive_ = false;
            return connected;
        }
        if (val == nullptr) return link_.NullPointer("get_", "IsScanning", detail::kValueName);
        bool running = false;
        const int32_t result = link_.ExchangeIfSent(kOpScanIsScanning, DmmLink::Request(), running);
        // A failed exchange counts as not scanning, whatever running holds. Later calls then take
        // the short path above until Start or ResetSettings sets scanActive_ again.
        scanActive_ = running && !is_error_status(result);
        *val = scanActive_;
        return result;
    });
}

// ---- Trigger positions ------------------------------------------------------------------------------------

int32_t ImpDmmScan::get_InitTrigger(int32_t* val) {
    return GetTrigger("InitTrigger", kInitTrigger, val);
}
int32_t ImpDmmScan::put_InitTrigger(int32_t val) {
    return PutTrigger("InitTrigger", kInitTrigger, val);
}
int32_t ImpDmmScan::get_CompleteTrigger(int32_t* val) {
    return GetTrigger("CompleteTrigger", kCompleteTrigger, val);
}
int32_t ImpDmmScan::put_CompleteTrigger(int32_t val) {
    return PutTrigger("CompleteTrigger", kCompleteTrigger, val);
}
int32_t ImpDmmScan::get_PrimaryInput(int32_t* val) {
    return GetTrigger("PrimaryInput", kPrimaryInput, val);
}
int32_t ImpDmmScan::put_PrimaryInput(int32_t val) {
    return PutTrigger("PrimaryInput", kPrimaryInput, val);
}
int32_t ImpDmmScan::get_PrimaryOutput(int32_t* val) {
    return GetTrigger("PrimaryOutput", kPrimaryOutput, val);
}
int32_t ImpDmmScan::put_PrimaryOutput(int32_t val) {
    return PutTrigger("PrimaryOutput", kPrimaryOutput, val);
}
int32_t ImpDmmScan::get_SecondaryInput(int32_t* val) {
    return GetTrigger("SecondaryInput", kSecondaryInput, val);
}
int32_t ImpDmmScan::put_SecondaryInput(int32_t val) {
    return PutTrigger("SecondaryInput", kSecondaryInput, val);
}
int32_t ImpDmmScan::get_SecondaryOutput(int32_t* val) {
    return GetTrigger("SecondaryOutput", kSecondaryOutput, val);
}
int32_t ImpDmmScan::put_SecondaryOutput(int32_t val) {
    return PutTrigger("SecondaryOutput", kSecondaryOutput, val);
}

int32_t ImpDmmScan::GetTrigger(const char* name, int32_t type, int32_t* val) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("get_", name);
        if (const int32_t ready = link_.Ready("get_", name, val); ready < 0) return ready;
        return GetTriggerPosition(type, val);
    });
}

int32_t ImpDmmScan::PutTrigger(const char* name, int32_t type, int32_t val) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("put_", name, {link_.FormatValue(detail::kValueName, val)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        return SetTriggerPosition(type, val);
    });
}

// The range test has to stand before Position(type), which indexes positions_ with type - 1
// unchecked; || stops at the first true part. A negative cached line gives the same code as a null
// pointer, and *line is left alone.
int32_t ImpDmmScan::GetTriggerPosition(int32_t type, int32_t* line) {
    CheckReset();
    if (type < kInitTrigger || type > kSecondaryOutput || line == nullptr || Position(type) < 0) {
        return codes::kNullPointer;
    }
    *line = Position(type);
    return codes::kSuccess;
}

int32_t ImpDmmScan::CheckTriggerInUse(int32_t type, int32_t line) const {
    if (line == kNoLine || line == kFollowLine) return codes::kSuccess;
    for (int32_t other = kInitTrigger; other <= kSecondaryOutput; ++other) {
        if (other != type && Position(other) == line) return codes::kTriggerInUse;
    }
    return codes::kSuccess;
}

// Only sends; the cached position is left to SetTriggerPosition, which writes it after the
// exchanges it needs have succeeded.
int32_t ImpDmmScan::SetTriggerLine(int32_t type, int32_t line) {
    return link_.ExchangeIfSent(kOpScanSetTriggerLine, DmmLink::Request(type, line, kTriggerLineFlag));
}

// The cache keeps the line as the caller asked for it, kFollowLine included, while the module gets
// the line that results from it. Conflicts are looked up in the cache before anything is sent, so
// a refused line costs no exchange.
int32_t ImpDmmScan::SetTriggerPosition(int32_t type, int32_t line) {
    CheckReset();
    if (type < kInitTrigger || type > kSecondaryOutput) return codes::kNullPointer;
    if (const int32_t inUse = CheckTriggerInUse(type, line); inUse != codes::kSuccess) return inUse;
    const int32_t paired = Paired(type);
    const int32_t pairedLine = Position(paired);
    if (pairedLine < 0) return codes::kNullPointer;
    // Any code but success, a warning too, leaves the position at its cached line.
    int32_t code = codes::kSuccess;
    if (IsInput(type)) {
        // An input that follows its output takes the output's line.
        code = SetTriggerLine(type, line == kFollowLine && pairedLine != kNoLine ? pairedLine : line);
    } else {
        code = SetTriggerLine(type, line);
        if (code == codes::kSuccess && pairedLine == kFollowLine) {
            code = SetTriggerLine(paired, line == kNoLine ? kFollowLine : line);
        }
    }
    if (code == codes::kSuccess) Position(type) = line;
    return code;
}

int32_t ImpDmmScan::TriggerMask() const {
    int32_t mask = 0;
    // The bit number is the type itself: 2 for InitTrigger, 8 for PrimaryInput, 32 for
    // SecondaryInput, 42 for the three together. With the default positions the mask is 0.
    for (const int32_t input : {kInitTrigger, kPrimaryInput, kSecondaryInput}) {
        if (Position(input) != kFollowLine) mask |= 1 << input;
    }
    return mask;
}

// ---- The list ---------------------------------------------------------------------------------------------

int32_t ImpDmmScan::put_List(const std::string& val) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("put_", "List", {link_.log().FormatString("list", val)});
        CheckReset();
        ImpDmmState& state = link_.state();
        if (const int32_t connected = state.CheckConnected(); connected < 0) return connected;
        // The directory is refreshed before the module's list is cleared, because UploadList looks
        // up names in it and a failed refresh then leaves the module's list in place.
        if (const int32_t refreshed = state.RefreshConfigurationDirectory(link_.session()); refreshed < 0) {
            return refreshed;
        }
        if (const int32_t cleared = link_.ExchangeIfSent(kOpScanClear, DmmLink::Request()); cleared < 0) return cleared;
        const int32_t result = UploadList(val);
        // A warning still counts as uploaded, so get_List returns the new text after it.
        if (!is_error_status(result)) list_ = val;
        return result;
    });
}

// Cuts the text at each ";" or "/" and hands the tokens to the encoder one by one. "MEAS//Cfg;"
// gives a measurement ended by "/", a repeat from the empty token between the slashes, and the
// configuration Cfg as the last entry, because nothing follows its ";". An empty text skips the
// loop and adds no entry.
int32_t ImpDmmScan::UploadList(const std::string& text) {
    StackContext* context = link_.Context();
    utils::scanBuffer encoder;
    encoder.SetTarget(context, link_.state().dmmSlot);
    // The encoder is told about the collected replies even if one of them failed, so
    // PendingReplies keeps matching what is still outstanding.
    const auto collect = [&](int32_t count) {
        const int32_t collected = utils::receive_scan_list_replies(context, count);
        encoder.RepliesCollected(count);
        return collected;
    };
    int32_t result = codes::kSuccess;
    for (size_t start = 0; !text.empty();) {
        const size_t separator = text.find_first_of(kSeparators, start);
        // A separator that is the text's last byte ends the list as no separator would.
        const bool more = separator != std::string::npos && separator + 1 < text.size();
        const bool last = !more;
        // A token without a separator after it is treated as ended by ";", so exactly one of
        // semicolon and slash is true for each token.
        const bool semicolon = separator == std::string::npos || text[separator] == ';';
        const bool slash = separator != std::string::npos && text[separator] == '/';
        const std::string token = text.substr(start, separator == std::string::npos ? separator : separator - start);
        if (token.empty()) {
            result = encoder.AddRepeat(0, last, slash, semicolon, slash);
        } else if (token == kMeasurementToken) {
            result = encoder.AddEntry(kEntryValue, kEntryCount, last, slash, semicolon, slash);
        } else {
            // The name is used as cut, without trimming. If the lookup fails, nothing is added for
            // the token and the error ends the loop below.
            int32_t id = 0;
            result = link_.state().FindConfigurationId(token, &id);
            const uint32_t word = static_cast<uint32_t>(id);
            if (!is_error_status(result)) {
                result = encoder.AddBlock(kEntryValue, kEntryCount, &word, last, slash, semicolon, slash);
            }
        }
        // With 3 replies pending, 2 are read here and the newest stays in flight, so the upload
        // does not wait for each reply in turn. An error from the token itself takes precedence
        // over one from the replies.
        if (encoder.PendingReplies() > kRepliesInFlight) {
            const int32_t collected = collect(encoder.PendingReplies() - kRepliesInFlight);
            if (!is_error_status(result)) result = collected;
        }
        if (is_error_status(result) || !more) break;
        start = separator + 1;
    }
    if (is_error_status(result)) return result;
    // The remaining replies are read even if the flush failed, and an error among them is returned
    // ahead of the flush's own.
    const int32_t flushed = encoder.flush();
    const int32_t collected = collect(encoder.PendingReplies());
    if (is_error_status(collected)) return collected;
    if (is_error_status(flushed)) return flushed;
    return result;
}

int32_t ImpDmmScan::ClearList() {
    // A DMM that is not open (or failed to open) has no slot of its own to clear.
    if (link_.state().dmmSlot < 0) return codes::kSuccess;
    return link_.ExchangeIfSent(kOpScanClear, DmmLink::Request());
}

// ---- Running the scan -------------------------------------------------------------------------------------

int32_t ImpDmmScan::Start(int32_t triggerMask) {
    return link_.Run([&]() -> int32_t {
        CheckReset();
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        // Checked before scanActive_ changes and before anything is sent, so a delay that cannot
        // be split leaves the scan state as it was.
        const std::optional<ScanTime> delay = SplitMilliseconds(delay_);
        if (!delay) return codes::kNullPointer;
        // Set before the exchange, so get_IsScanning asks the module even if the start reports an
        // error.
        scanActive_ = true;
        const int32_t repeat = continuous_ ? kContinuousRepeat : repeat_;
        // The caller can only narrow the set: if InitTrigger and PrimaryInput do not follow,
        // TriggerMask is 10, and a triggerMask of 8 leaves just PrimaryInput.
        const int32_t mask = TriggerMask() & triggerMask;
        return link_.ExchangeIfSent(kOpScanStart, DmmLink::Request(repeat, delay->seconds, delay->nanoseconds, mask));
    });
}

int32_t ImpDmmScan::Command(const char* name, const CommandRow& command) {
    return link_.Run([&]() -> int32_t {
        link_.Trace("", name);
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        return link_.ExchangeIfSent(command, DmmLink::Request());
    });
}

// scanActive_ is not touched, so the next get_IsScanning still gets its answer from the module if
// a scan may have been running.
int32_t ImpDmmScan::Abort() {
    return Command("Abort", kOpScanAbort);
}
int32_t ImpDmmScan::SendSoftwareTrigger() {
    return Command("SendSoftwareTrigger", kOpScanSoftwareTrigger);
}

int32_t ImpDmmScan::Wait(int32_t maxTimeMilliseconds) {
    return link_.Run([&]() -> int32_t {
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        int64_t budget = maxTimeMilliseconds;
        return WaitForCompletion(budget);
    });
}

// One budget covers the DMM slots in turn, not each slot anew. A negative budget becomes
// 2147483647 ms, about 24.8 days, and is counted down like any other. Without a DMM slot the
// result is success at once.
int32_t ImpDmmScan::WaitForCompletion(int64_t& budget) {
    if (budget < 0) budget = kNoTimeLimit;
    const std::vector<int32_t> slots = link_.session().GetConnectionManager().FindSlots(kModuleTypeDmm);
    for (const int32_t slot : slots) {
        for (;;) {
            // Long waits are cut into slices: a budget of 50000 ms asks for 20000, 20000 and 10000
            // ms and then gives kMaxTimeExceeded if the slot still times out. A budget of 0 asks
            // once with a wait of 0.
            const int32_t wait = static_cast<int32_t>(std::min<int64_t>(budget, kWaitSliceMilliseconds));
            const ScanTime asked = MillisecondsToTime(wait);
            ScanTime left = asked;
            const int32_t code = link_.ExchangeIfSentOn(
                slot, kOpScanWait, DmmLink::Request(asked.seconds, asked.nanoseconds), left.seconds, left.nanoseconds);
            // Each turn counts at least its own wait, so no answer of the module can keep the budget from running out.
            budget -= std::max<int64_t>(wait - TimeToMilliseconds(left), wait);
            // Success moves on to the next slot and kModuleTimeout leads to another slice; any
            // other code, a warning included, ends the whole wait.
            if (code == codes::kSuccess) break;
            if (code != codes::kModuleTimeout) return code;
            if (budget <= 0) {
                budget = 0;
                return codes::kMaxTimeExceeded;
            }
        }
    }
    return codes::kSuccess;
}

int32_t ImpDmmScan::GetStatus(bool* running, int32_t* value1, int32_t* value2, int32_t* value3) {
    return link_.Run([&]() -> int32_t {
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        // The four pointers are checked before the exchange, in parameter order, so a null one is
        // reported by name and nothing is sent.
        if (running == nullptr) return link_.NullPointer("", "GetStatus", "running");
        if (value1 == nullptr) return link_.NullPointer("", "GetStatus", "value1");
        if (value2 == nullptr) return link_.NullPointer("", "GetStatus", "value2");
        if (value3 == nullptr) return link_.NullPointer("", "GetStatus", "value3");
        bool scanning = false;
        int32_t v[kStatusValues] = {};
        const int32_t result = link_.ExchangeIfSent(kOpScanGetStatus, DmmLink::Request(), scanning, v[0], v[1], v[2],
                                                    v[3], v[4], v[5], v[6]);
        if (is_error_status(result)) return result;
        *running = scanning;
        *value1 = v[0];
        *value2 = v[1];
        *value3 = v[2];
        // The scan's own code replaces that of the exchange, even where v[3] is success and the
        // exchange gave a warning.
        return v[kStatusResult];
    });
}

// Asks for the same status as GetStatus but needs no outputs and passes on v[3] only if it is an
// error; otherwise the code of the exchange is returned, so a warning in v[3] is not seen here.
int32_t ImpDmmScan::CheckStatus() {
    return link_.Run([&]() -> int32_t {
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        bool scanning = false;
        int32_t v[kStatusValues] = {};
        const int32_t result =
            link_.Exchange(kOpScanGetStatus, DmmLink::Request(), scanning, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        if (is_error_status(result)) return result;
        return is_error_status(v[kStatusResult]) ? v[kStatusResult] : result;
    });
}
