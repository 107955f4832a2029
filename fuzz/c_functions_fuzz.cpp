// The exported C functions with the arguments a careless C program may pass: handles that are VI_NULL, live,
// closed or made up; output pointers NULL or valid; text buffers NULL or of exactly the declared size, which is
// negative, 0, 1 or large; reading arrays of exactly their declared size; texts NULL or any bytes; attribute ids
// mostly of the driver's attribute table, any value of the accessor's type.
//
// Input: calls one after the other, each a byte that picks the function, then what its arguments draw from the
// input (Draw says how each kind is drawn). Sessions are simulated: InitWithOptions puts "Simulate=True" in
// front of the program's option string, and a session that is not simulated finds no module (every socket is one
// of an empty memory network, and no name server is asked). The option string may turn on the trace and name
// logs; every file is written into the process's working folder (working_folder.h).
//
// Checked: every status is one the C face defines (or, from a function that fills a text buffer, a size); a call
// with a handle that is no session (closed, or made up; VI_NULL aside) returns the invalid-session status, unless
// the C face refuses one of its arguments first (an unknown attribute, another type, a set of a read-only one, a
// NULL output it tests, a negative array size, a NULL reading array, in that order) or the function answers without
// a session; every output keeps the buffer rule (a text written is terminated within its buffer, one cut short
// says the size it needs, a count of readings stays within the array); once the sessions an input left open are
// closed no driver object, text or array of the object face is left; and every trace file is well-formed XML.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "driver/module/exports.h"
#include "fuzz_support.h"
#include "input_draw.h"
#include "ivic/QUORDmm.h"
#include "ivic/attribute_table.h"
#include "ivic/status_mapping.h"
#include "ivic/status_table.h"
#include "platform/com/error_info.h"
#include "platform/com/testing.h"
#include "platform/ivisession/ivi_session.h"
#include "scripted_module.h"
#include "working_folder.h"

namespace {

constexpr ViInt32 kInt32Min = std::numeric_limits<ViInt32>::min();
constexpr ViInt32 kInt32Max = std::numeric_limits<ViInt32>::max();
// Sizes of text buffers and reading arrays, only from these tables: a buffer is made of its declared size, and a
// size beyond them would only measure the allocator. A negative size vouches for a buffer large enough (kVouched
// bytes).
constexpr std::array<ViInt32, 10> kSizes{-1, 0, 1, 2, 8, 255, 256, 4096, kInt32Min, -256};
constexpr ViInt32 kVouched = 1 << 16;
constexpr std::array<ViInt32, 8> kArraySizes{-1, 0, 1, 2, 5, 100, 10000, kInt32Min};
// Multipoint counts: a trigger count may be anything, a sample count (set by a function or as an attribute)
// stays small and not negative, so that a read asks for at most a million readings. (A read takes each count outside 0
// to 10000 as 10000: two such counts make a simulated read hand out 100 million readings, gigabytes that would only
// measure the allocator.)
constexpr std::array<ViInt32, 10> kTriggerCounts{-1, 0, 1, 2, 5, 100, 10000, 10001, kInt32Max, kInt32Min};
constexpr std::array<ViInt32, 5> kSampleCounts{0, 1, 2, 5, 100};
constexpr std::array<ViInt32, 24> kInt32s{
    0,    1,    -1,   2,         3,         4,          5,          10,
    100,  1000, 1001, 1002,      1003,      1004,       1005,       1006,
    2000, 5000, -2,   kInt32Min, kInt32Max, 0x0004D0F5, 0x3FFA0001, static_cast<ViInt32>(0xBFFA0010u)};
constexpr std::array<ViReal64, 14> kReals{0.0,   1.0,    -1.0,     0.5,  10.0,   1e-9,   100e6,
                                          1e300, -1e300, 4.9e-324, 60.0, 385e-5, 3.0e38, 1000.0};
constexpr size_t kMaxSessions = 4;
constexpr uint8_t kNull = 0;  // a pointer or text byte that picks NULL (of every 8)

// The statuses the C face defines: its own, the driver HRESULTs that some functions return unchanged, the session
// library's, and the status of an HRESULT without one.
const std::set<ViStatus>& DefinedStatuses() {
    static const std::set<ViStatus> statuses = [] {
        std::set<ViStatus> all{kUnmappedStatus, ivi_session::kInvalidSession, ivi_session::kNullPointer,
                               ivi_session::kOutOfMemory, ivi_session::kNotLocked};
        for (const detail::StatusRow& row : detail::kStatusRows) {
            all.insert(row.status);
            if (row.hr) all.insert(static_cast<ViStatus>(*row.hr));
        }
        return all;
    }();
    return statuses;
}

void Check(bool holds, const char* what, long long value) {
    if (holds) return;
    std::fprintf(stderr, "%s: %lld (0x%llX)\n", what, value, static_cast<unsigned long long>(value) & 0xFFFFFFFFULL);
    std::abort();
}

// The sessions of one input: those open, and those it closed.
struct Sessions {
    std::vector<ViSession> live;
    std::vector<ViSession> closed;
};

// The C face's refusals of a call's own arguments, in the order it makes them, all before it looks the session up.
enum class Refusal { kAttribute, kNullPointer, kSize, kBuffer, kNone };

// Takes the arguments of the calls from the input, in the order of the parameters, and keeps what a call must
// return when its handle is no session.
class Draw : public fuzz::InputDraw {
public:
    Draw(std::string_view input, Sessions& sessions) : InputDraw(input), sessions_(sessions) {}

    Sessions& sessions() { return sessions_; }

    void StartCall() {
        handleDrawn_ = false;
        noSession_ = false;
        refusal_ = Refusal::kNone;
        refused_ = ivi_session::kInvalidSession;
    }

    // A call's handle is the first session it draws (a ViSession attribute's value comes later). A handle the input
    // closed stays no session, even if an init handed it out again.
    ViSession Session() {
        const ViSession vi = DrawSession();
        if (handleDrawn_) return vi;
        handleDrawn_ = true;
        const auto holds = [vi](const std::vector<ViSession>& handles) {
            return std::find(handles.begin(), handles.end(), vi) != handles.end();
        };
        noSession_ = vi != VI_NULL && (holds(sessions_.closed) || !holds(sessions_.live));
        return vi;
    }

    // The call refuses its arguments with `status` at step `refusal`, unless an earlier step refuses them.
    void Refuse(Refusal refusal, ViStatus status) {
        if (refusal >= refusal_) return;
        refusal_ = refusal;
        refused_ = status;
    }
    // The call answers without a session: it has no status of its own for a handle that is none.
    void AnswersWithoutSession() { noSession_ = false; }

    // What the call must return, when its handle is no session.
    std::optional<ViStatus> StatusForNoSession() const { return noSession_ ? std::optional(refused_) : std::nullopt; }

    // A text of up to 255 bytes, which may hold zeros; nullopt for NULL.
    std::optional<std::string> Text() {
        if (Byte() % 8 == kNull) return std::nullopt;
        const uint8_t wanted = Byte();  // before the size is read: the order of a call's arguments is unspecified
        return std::string(Take(wanted));
    }

    bool Present() { return Byte() % 8 != kNull; }

private:
    ViSession DrawSession() {
        const uint8_t pick = Byte();
        const std::vector<ViSession>& live = sessions_.live;
        const std::vector<ViSession>& closed = sessions_.closed;
        switch (pick % 4) {
            case 1:
                if (!live.empty()) return live[(pick / 4) % live.size()];
                return VI_NULL;
            case 2:
                if (!closed.empty()) return closed[(pick / 4) % closed.size()];
                return pick;
            case 3:
                return Raw<ViSession>();
            default:
                return VI_NULL;
        }
    }

    Sessions& sessions_;
    bool handleDrawn_ = false;
    bool noSession_ = false;
    Refusal refusal_ = Refusal::kNone;
    ViStatus refused_ = ivi_session::kInvalidSession;
};

// One argument of a type, drawn and kept for the call.
template <typename T>
struct Argument;

template <>
struct Argument<ViSession> {
    explicit Argument(Draw& draw) : value(draw.Session()) {}
    ViSession get() const { return value; }
    ViSession value;
};

template <>
struct Argument<ViInt32> {
    explicit Argument(Draw& draw) : value(draw.From(kInt32s)) {}
    explicit Argument(ViInt32 drawn) : value(drawn) {}
    ViInt32 get() const { return value; }
    ViInt32 value;
};

template <>
struct Argument<ViReal64> {
    explicit Argument(Draw& draw) : value(draw.Byte() % 2 == 0 ? draw.From(kReals) : Special(draw.Byte())) {}
    ViReal64 get() const { return value; }
    static ViReal64 Special(uint8_t pick) {
        constexpr std::array kSpecial{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(), -0.0};
        return kSpecial[pick % kSpecial.size()];
    }
    ViReal64 value;
};

template <>
struct Argument<ViInt64> {
    explicit Argument(Draw& draw) : value(draw.Byte() % 2 == 0 ? draw.From(kInt32s) : draw.Raw<ViInt64>()) {}
    ViInt64 get() const { return value; }
    ViInt64 value;
};

template <>
struct Argument<ViBoolean> {
    explicit Argument(Draw& draw) : value(Pick(draw.Byte())) {}
    ViBoolean get() const { return value; }
    static ViBoolean Pick(uint8_t byte) { return byte % 4 == 0 ? VI_FALSE : byte % 4 == 1 ? VI_TRUE : byte; }
    ViBoolean value;
};

template <>
struct Argument<ViConstString> {
    explicit Argument(Draw& draw) : text(draw.Text()) {}
    ViConstString get() const { return text ? text->c_str() : nullptr; }
    std::optional<std::string> text;
};

// Whether the C face refuses a NULL output before anything else, or hands it on (to the session library, or to the
// driver, which refuses it once the session answered).
enum class Tested { kFirst, kLater };

// An output: NULL, or a variable of its own on the heap, so that a write of another size is caught.
template <typename T>
struct Argument<T*> {
    explicit Argument(Draw& draw, Tested tested = Tested::kFirst)
        : storage(draw.Present() ? std::make_unique<T>() : nullptr) {
        if (storage == nullptr && tested == Tested::kFirst) draw.Refuse(Refusal::kNullPointer, IVI_ERROR_NULL_POINTER);
    }
    T* get() const { return storage.get(); }
    std::unique_ptr<T> storage;
};

// Text buffers and reading arrays come with their sizes: no generic argument stands for them.
template <>
struct Argument<ViChar*>;

// A warning of the C face, where a text function may also return the size its text needs.
bool IsWarning(ViStatus status) {
    return status > 0 && DefinedStatuses().count(status) != 0;
}

// Buffers start filled with this byte, so that a text left unterminated shows.
constexpr ViChar kFill = 'Q';

// A text buffer and its declared size.
struct TextBuffer {
    explicit TextBuffer(Draw& draw) : size(draw.Only(kSizes)) {
        if (!draw.Present()) return;
        memory = std::make_unique<ViChar[]>(Capacity());
        std::fill_n(memory.get(), Capacity(), kFill);
    }
    ViChar* get() const { return memory.get(); }
    size_t Capacity() const { return size < 0 ? kVouched : static_cast<size_t>(size); }

    // The buffer rule: without a buffer or with size 0 nothing is written; otherwise the text is written whole and
    // terminated (0), or cut to the buffer and terminated in its last byte, and the status is the size it needs.
    void CheckRule(ViStatus status) const {
        if (status < 0 || memory == nullptr || size == 0) return;
        Check(std::memchr(memory.get(), '\0', Capacity()) != nullptr, "a text left unterminated, buffer size", size);
        if (status == 0 || IsWarning(status)) return;
        Check(size > 0 && status > size, "a needed size that the buffer holds, buffer size", size);
        Check(memory[static_cast<size_t>(size) - 1] == '\0', "a text cut short not ended in the last byte", status);
    }

    ViInt32 size;
    std::unique_ptr<ViChar[]> memory;
};

// A buffer that the function takes to hold 256 bytes.
struct FixedBuffer {
    static constexpr size_t kSize = 256;
    explicit FixedBuffer(Draw& draw) {
        if (!draw.Present()) return;
        memory = std::make_unique<ViChar[]>(kSize);
        std::fill_n(memory.get(), kSize, kFill);
    }
    ViChar* get() const { return memory.get(); }
    void CheckRule(ViStatus status) const {
        if (status < 0 || memory == nullptr) return;
        Check(std::memchr(memory.get(), '\0', kSize) != nullptr, "a 256-byte text left unterminated", status);
    }
    std::unique_ptr<ViChar[]> memory;
};

// A reading array with its declared size (memory for none when negative) and its count output.
struct ReadingArray {
    explicit ReadingArray(Draw& draw) : size(draw.Only(kArraySizes)), count(draw) {
        if (draw.Present()) memory = std::make_unique<ViReal64[]>(std::max<ViInt32>(size, 0));
        if (size < 0) draw.Refuse(Refusal::kSize, IVI_ERROR_INVALID_VALUE);
        if (memory == nullptr) draw.Refuse(Refusal::kBuffer, kUnmappedStatus);
    }
    ViReal64* get() const { return memory.get(); }
    // A count written is one of the readings the array holds.
    void CheckRule(ViStatus status) const {
        if (status < 0 || count.get() == nullptr) return;
        const ViInt32 written = *count.get();
        Check(written >= 0 && written <= std::max<ViInt32>(size, 0), "a count beyond the reading array", written);
    }
    ViInt32 size;
    std::unique_ptr<ViReal64[]> memory;
    Argument<ViInt32*> count;
};

// Calls `function` with one drawn argument per parameter, drawn in parameter order.
template <typename... Parameters>
ViStatus Call(ViStatus (*function)(Parameters...), Draw& draw) {
    // A braced list draws its elements in order.
    std::tuple<Argument<Parameters>...> arguments{Argument<Parameters>(draw)...};
    return std::apply([&](const auto&... argument) { return function(argument.get()...); }, arguments);
}

template <auto Function>
ViStatus Generic(Draw& draw) {
    return Call(Function, draw);
}

// A function of a session and one output that the C face hands on untested.
template <typename T, ViStatus (*Function)(ViSession, T*)>
ViStatus UntestedOutput(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<T*> output(draw, Tested::kLater);
    return Function(vi, output.get());
}

// The program's option string behind "Simulate=True".
std::string SimulatedOptions(std::optional<std::string> options) {
    if (!options) return "Simulate=True";
    fuzz::KeepInWorkingFolder(*options);
    return "Simulate=True," + *options;
}

void Opened(Sessions& sessions, ViStatus status, const ViSession* vi) {
    if (status >= 0 && vi != nullptr && *vi != VI_NULL) sessions.live.push_back(*vi);
}

ViStatus Init(Draw& draw) {
    const Argument<ViConstString> resource(draw);
    const Argument<ViBoolean> idQuery(draw);
    const Argument<ViBoolean> reset(draw);
    const Argument<ViSession*> vi(draw);
    if (draw.sessions().live.size() >= kMaxSessions) return VI_SUCCESS;
    // The driver only reads the resource name; ViRsrc is VISA's type for it, which is not const.
    const ViStatus status = QUORDmm_init(const_cast<ViRsrc>(resource.get()), idQuery.get(), reset.get(), vi.get());
    Opened(draw.sessions(), status, vi.get());
    return status;
}

ViStatus InitWithOptions(Draw& draw) {
    const Argument<ViConstString> resource(draw);
    const Argument<ViBoolean> idQuery(draw);
    const Argument<ViBoolean> reset(draw);
    const std::string options = SimulatedOptions(draw.Text());
    const Argument<ViSession*> vi(draw);
    if (draw.sessions().live.size() >= kMaxSessions) return VI_SUCCESS;
    const ViStatus status = QUORDmm_InitWithOptions(const_cast<ViRsrc>(resource.get()), idQuery.get(), reset.get(),
                                                    options.c_str(), vi.get());
    Opened(draw.sessions(), status, vi.get());
    return status;
}

ViStatus Close(Draw& draw) {
    const ViSession vi = draw.Session();
    const ViStatus status = QUORDmm_close(vi);
    std::vector<ViSession>& live = draw.sessions().live;
    if (const auto found = std::find(live.begin(), live.end(), vi); found != live.end() && status >= 0) {
        live.erase(found);
        draw.sessions().closed.push_back(vi);
    }
    return status;
}

ViStatus GetError(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViStatus*> code(draw, Tested::kLater);
    const TextBuffer description(draw);
    const ViStatus status = QUORDmm_GetError(vi, code.get(), description.size, description.get());
    description.CheckRule(status);
    return status;
}

template <ViStatus (*Function)(ViSession, ViInt32, ViChar[])>
ViStatus NextText(Draw& draw) {
    const ViSession vi = draw.Session();
    const TextBuffer text(draw);
    const ViStatus status = Function(vi, text.size, text.get());
    text.CheckRule(status);
    return status;
}

ViStatus RevisionQuery(Draw& draw) {
    const ViSession vi = draw.Session();
    const FixedBuffer driver(draw);
    const FixedBuffer instrument(draw);
    const ViStatus status = QUORDmm_revision_query(vi, driver.get(), instrument.get());
    driver.CheckRule(status);
    instrument.CheckRule(status);
    return status;
}

ViStatus ErrorMessage(Draw& draw) {
    const ViSession vi = draw.Session();
    draw.AnswersWithoutSession();
    const Argument<ViStatus> code(draw);
    const FixedBuffer message(draw);
    const ViStatus status = QUORDmm_error_message(vi, code.get(), message.get());
    message.CheckRule(status);
    return status;
}

ViStatus ErrorQuery(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViInt32*> code(draw);
    const FixedBuffer message(draw);
    const ViStatus status = QUORDmm_error_query(vi, code.get(), message.get());
    message.CheckRule(status);
    return status;
}

ViStatus SelfTest(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViInt16*> result(draw);
    const FixedBuffer message(draw);
    const ViStatus status = QUORDmm_self_test(vi, result.get(), message.get());
    message.CheckRule(status);
    return status;
}

// The aperture time goes to the driver as it is; only the units are tested first.
ViStatus GetApertureTimeInfo(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViReal64*> time(draw, Tested::kLater);
    const Argument<ViInt32*> units(draw);
    return QUORDmm_GetApertureTimeInfo(vi, time.get(), units.get());
}

template <ViStatus (*Function)(ViSession, ViInt32, ViInt32, ViInt32, ViReal64)>
ViStatus ConfigureMultiPoint(Draw& draw) {
    const ViSession vi = draw.Session();
    const ViInt32 triggers = draw.Only(kTriggerCounts);
    const ViInt32 samples = draw.Only(kSampleCounts);
    const Argument<ViInt32> sampleTrigger(draw);
    const Argument<ViReal64> interval(draw);
    return Function(vi, triggers, samples, sampleTrigger.get(), interval.get());
}

template <ViStatus (*Function)(ViSession, ViInt32, ViInt32, ViReal64[], ViInt32*)>
ViStatus MultiPoint(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViInt32> maxTime(draw);
    const ReadingArray readings(draw);
    const ViStatus status = Function(vi, maxTime.get(), readings.size, readings.get(), readings.count.get());
    readings.CheckRule(status);
    return status;
}

template <ViStatus (*Function)(ViSession, ViInt32, ViInt32, ViReal64[], ViInt32*, ViInt32, ViReal64[], ViInt32*,
                               ViInt32, ViReal64[], ViInt32*)>
ViStatus MultiPointTimeStamped(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViInt32> maxTime(draw);
    const ReadingArray readings(draw);
    const ReadingArray seconds(draw);
    const ReadingArray fractions(draw);
    const ViStatus status =
        Function(vi, maxTime.get(), readings.size, readings.get(), readings.count.get(), seconds.size, seconds.get(),
                 seconds.count.get(), fractions.size, fractions.get(), fractions.count.get());
    for (const ReadingArray* array : {&readings, &seconds, &fractions}) array->CheckRule(status);
    return status;
}

// An attribute id: mostly one of the table's, else any.
ViAttr AttributeId(Draw& draw) {
    const std::span<const AttributeEntry> rows = CIviCAttributeMap::Rows();
    const uint8_t pick = draw.Byte();
    return pick < rows.size() ? rows[pick].id : draw.Raw<ViAttr>();
}

// The value of attribute `id`: any of its type, but a sample count as ConfigureMultiPoint draws it.
template <typename Value>
Argument<Value> AttributeValue(Draw& draw, ViAttr) {
    return Argument<Value>(draw);
}
template <>
Argument<ViInt32> AttributeValue<ViInt32>(Draw& draw, ViAttr id) {
    if (id == IVIDMM_ATTR_SAMPLE_COUNT || id == QUORDMM_ATTR_SAMPLE_COUNT)
        return Argument<ViInt32>(draw.Only(kSampleCounts));
    return Argument<ViInt32>(draw);
}

// The type of the accessors of `Value`.
template <typename Value>
constexpr AttributeValueType AccessorType() {
    if constexpr (std::is_same_v<Value, ViInt32>) {
        return kViInt32;
    } else if constexpr (std::is_same_v<Value, ViInt64>) {
        return kViInt64;
    } else if constexpr (std::is_same_v<Value, ViReal64>) {
        return kViReal64;
    } else if constexpr (std::is_same_v<Value, ViBoolean>) {
        return kViBoolean;
    } else if constexpr (std::is_same_v<Value, ViSession>) {
        return kViSession;
    } else {
        static_assert(std::is_same_v<Value, ViConstString>);
        return kViString;
    }
}

// What the accessors refuse before anything else, by the attribute's row: an unknown id, a row of another type, a
// Set of a read-only one.
void RefuseAttribute(Draw& draw, ViAttr id, AttributeValueType type, bool sets) {
    const std::span<const AttributeEntry> rows = CIviCAttributeMap::Rows();
    const auto row =
        std::find_if(rows.begin(), rows.end(), [id](const AttributeEntry& entry) { return entry.id == id; });
    if (row == rows.end()) {
        draw.Refuse(Refusal::kAttribute, IVI_ERROR_INVALID_ATTRIBUTE);
    } else if (row->type != type) {
        draw.Refuse(Refusal::kAttribute, IVI_ERROR_TYPES_DO_NOT_MATCH);
    } else if (sets && std::holds_alternative<std::monostate>(row->setter)) {
        draw.Refuse(Refusal::kAttribute, IVI_ERROR_IVI_ATTR_NOT_WRITABLE);
    }
}

// A Get of one value type: ViAttr is the type of a session handle, so the id is drawn by hand. The instrument-status
// getter tests its pointer only once the driver answered.
template <typename Value, ViStatus (*Function)(ViSession, ViConstString, ViAttr, Value*)>
ViStatus GetAttribute(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViConstString> repCap(draw);
    const ViAttr id = AttributeId(draw);
    RefuseAttribute(draw, id, AccessorType<Value>(), false);
    const Argument<Value*> value(draw, id == IVI_ATTR_QUERY_INSTRUMENT_STATUS ? Tested::kLater : Tested::kFirst);
    return Function(vi, repCap.get(), id, value.get());
}

template <typename Value, ViStatus (*Function)(ViSession, ViConstString, ViAttr, Value)>
ViStatus SetAttribute(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViConstString> repCap(draw);
    const ViAttr id = AttributeId(draw);
    RefuseAttribute(draw, id, AccessorType<Value>(), true);
    const Argument<Value> value = AttributeValue<Value>(draw, id);
    return Function(vi, repCap.get(), id, value.get());
}

// The prefix is the same text for any handle.
ViStatus GetAttributeText(Draw& draw) {
    const ViSession vi = draw.Session();
    const Argument<ViConstString> repCap(draw);
    const ViAttr id = AttributeId(draw);
    RefuseAttribute(draw, id, kViString, false);
    if (id == IVI_ATTR_SPECIFIC_DRIVER_PREFIX) draw.AnswersWithoutSession();
    const TextBuffer text(draw);
    const ViStatus status = QUORDmm_GetAttributeViString(vi, repCap.get(), id, text.size, text.get());
    text.CheckRule(status);
    return status;
}

ViStatus OpenLogFile(Draw& draw) {
    const ViSession vi = draw.Session();
    std::optional<std::string> name = draw.Text();
    if (name) {
        std::replace(name->begin(), name->end(), '/', '_');
        fuzz::KeepInWorkingFolder(*name);
    }
    const Argument<ViConstString> mode(draw);
    return QUORDmm_PlatformOpenLogFile(vi, name ? name->c_str() : nullptr, mode.get());
}

struct Function {
    ViStatus (*call)(Draw& draw);
    bool fillsText;  // may return the size a text needs (a text buffer, or a 256-byte one that may be NULL)
};

constexpr std::array kFunctions{
    Function{Init, false},
    Function{InitWithOptions, false},
    Function{Close, false},
    Function{GetError, true},
    Function{Generic<QUORDmm_ClearError>, false},
    Function{UntestedOutput<ViBoolean, QUORDmm_LockSession>, false},
    Function{UntestedOutput<ViBoolean, QUORDmm_UnlockSession>, false},
    Function{RevisionQuery, true},
    Function{ErrorMessage, true},
    Function{ErrorQuery, true},
    Function{SelfTest, true},
    Function{Generic<QUORDmm_reset>, false},
    Function{Generic<QUORDmm_ResetWithDefaults>, false},
    Function{Generic<QUORDmm_Disable>, false},
    Function{Generic<QUORDmm_InvalidateAllAttributes>, false},
    Function{Generic<QUORDmm_ClearInterchangeWarnings>, false},
    Function{Generic<QUORDmm_ResetInterchangeCheck>, false},
    Function{NextText<QUORDmm_GetNextInterchangeWarning>, true},
    Function{NextText<QUORDmm_GetNextCoercionRecord>, true},
    Function{Generic<QUORDmm_ConfigureMeasurement>, false},
    Function{Generic<QUORDmm_ConfigureACBandwidth>, false},
    Function{Generic<QUORDmm_ConfigureRTD>, false},
    Function{Generic<QUORDmm_ConfigureThermocouple>, false},
    Function{Generic<QUORDmm_ConfigureTrigger>, false},
    Function{ConfigureMultiPoint<QUORDmm_ConfigureMultiPoint>, false},
    Function{Generic<QUORDmm_Initiate>, false},
    Function{Generic<QUORDmm_Abort>, false},
    Function{Generic<QUORDmm_SendSoftwareTrigger>, false},
    Function{Generic<QUORDmm_Read>, false},
    Function{Generic<QUORDmm_Fetch>, false},
    Function{MultiPoint<QUORDmm_ReadMultiPoint>, false},
    Function{MultiPoint<QUORDmm_FetchMultiPoint>, false},
    Function{Generic<QUORDmm_IsOverRange>, false},
    Function{Generic<QUORDmm_ConfigureFrequencyVoltageRange>, false},
    Function{Generic<QUORDmm_ConfigureTransducerType>, false},
    Function{Generic<QUORDmm_ConfigureFixedRefJunction>, false},
    Function{Generic<QUORDmm_ConfigureThermistor>, false},
    Function{Generic<QUORDmm_ConfigureTriggerSlope>, false},
    Function{GetApertureTimeInfo, false},
    Function{UntestedOutput<ViReal64, QUORDmm_GetAutoRangeValue>, false},
    Function{Generic<QUORDmm_ConfigureAutoZeroMode>, false},
    Function{Generic<QUORDmm_ConfigurePowerLineFrequency>, false},
    Function{Generic<QUORDmm_ConfigureMeasCompleteDest>, false},
    Function{Generic<QUORDmm_Configure>, false},
    Function{Generic<QUORDmm_ConfigureBandwidth>, false},
    Function{Generic<QUORDmm_ConfigureRTDEx>, false},
    Function{Generic<QUORDmm_ConfigureThermocoupleEx>, false},
    Function{Generic<QUORDmm_ConfigureTriggerEx>, false},
    Function{ConfigureMultiPoint<QUORDmm_ConfigureMultipointEx>, false},
    Function{Generic<QUORDmm_InitiateEx>, false},
    Function{Generic<QUORDmm_AbortEx>, false},
    Function{Generic<QUORDmm_SendSoftwareTriggerEx>, false},
    Function{Generic<QUORDmm_MeasurementClearFIFO>, false},
    Function{Generic<QUORDmm_ReadEx>, false},
    Function{Generic<QUORDmm_FetchEx>, false},
    Function{MultiPoint<QUORDmm_ReadMultiPointEx>, false},
    Function{MultiPoint<QUORDmm_FetchMultiPointEx>, false},
    Function{Generic<QUORDmm_IsOverRangeEx>, false},
    Function{Generic<QUORDmm_MeasurementReadTimeStamped>, false},
    Function{Generic<QUORDmm_MeasurementFetchTimeStamped>, false},
    Function{MultiPointTimeStamped<QUORDmm_MeasurementReadMutliPointTimeStamped>, false},
    Function{MultiPointTimeStamped<QUORDmm_MeasurementFetchMultiPointTimeStamped>, false},
    Function{Generic<QUORDmm_ConfigurationLoad>, false},
    Function{Generic<QUORDmm_ConfigurationSave>, false},
    Function{Generic<QUORDmm_ConfigurationDelete>, false},
    Function{Generic<QUORDmm_ConfigurationDeleteAll>, false},
    Function{Generic<QUORDmm_ConfigurationGetFunction>, false},
    Function{Generic<QUORDmm_ConfigurationExists>, false},
    Function{Generic<QUORDmm_LoadCalibrationData>, false},
    Function{Generic<QUORDmm_SaveCalibrationData>, false},
    Function{Generic<QUORDmm_ReadCalibrationData>, false},
    Function{Generic<QUORDmm_WriteCalibrationData>, false},
    Function{Generic<QUORDmm_ReadDate>, false},
    Function{Generic<QUORDmm_ReadDueDate>, false},
    Function{Generic<QUORDmm_WriteDate>, false},
    Function{Generic<QUORDmm_WriteDueDate>, false},
    Function{Generic<QUORDmm_FetchCalculation>, false},
    Function{OpenLogFile, false},
    Function{Generic<QUORDmm_PlatformCloseLogFile>, false},
    Function{GetAttribute<ViInt32, QUORDmm_GetAttributeViInt32>, false},
    Function{GetAttribute<ViInt64, QUORDmm_GetAttributeViInt64>, false},
    Function{GetAttribute<ViReal64, QUORDmm_GetAttributeViReal64>, false},
    Function{GetAttribute<ViBoolean, QUORDmm_GetAttributeViBoolean>, false},
    Function{GetAttribute<ViSession, QUORDmm_GetAttributeViSession>, false},
    Function{GetAttributeText, true},
    Function{SetAttribute<ViInt32, QUORDmm_SetAttributeViInt32>, false},
    Function{SetAttribute<ViInt64, QUORDmm_SetAttributeViInt64>, false},
    Function{SetAttribute<ViReal64, QUORDmm_SetAttributeViReal64>, false},
    Function{SetAttribute<ViBoolean, QUORDmm_SetAttributeViBoolean>, false},
    Function{SetAttribute<ViSession, QUORDmm_SetAttributeViSession>, false},
    Function{SetAttribute<ViConstString, QUORDmm_SetAttributeViString>, false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Sockets belong to an empty network whose peers close at once.
    fuzz::ScriptedModule nowhere("", 0, true);
    const fuzz::InWorkingFolder inWorkingFolder;
    const long bstrs = com_testing::LiveBstrCount();
    const long arrays = com_testing::LiveArrayCount();

    Sessions sessions;
    Draw draw(fuzz::Text(data, size), sessions);
    while (!draw.Empty()) {
        const size_t row = draw.Byte() % kFunctions.size();
        draw.StartCall();
        const ViStatus status = kFunctions[row].call(draw);
        const bool defined =
            status == VI_SUCCESS || DefinedStatuses().count(status) != 0 || (kFunctions[row].fillsText && status > 0);
        const std::optional<ViStatus> forNoSession = draw.StatusForNoSession();
        if (!defined) std::fprintf(stderr, "row %zu of kFunctions\n", row);
        Check(defined, "status the C face does not define", status);
        if (forNoSession && status != *forNoSession) {
            std::fprintf(stderr, "row %zu of kFunctions, on a handle that is no session, should return 0x%08X\n", row,
                         static_cast<unsigned>(*forNoSession));
        }
        Check(!forNoSession || status == *forNoSession, "a call on a handle that is no session returned", status);
    }

    for (const ViSession vi : sessions.live) {
        Check(QUORDmm_close(vi) >= 0, "close of a live session", static_cast<long long>(vi));
    }
    static_cast<void>(QUORDmm_ClearError(VI_NULL));
    SetErrorInfo(0, nullptr);
    Check(DllCanUnloadNow() == S_OK, "driver objects outlive their sessions", 0);
    Check(com_testing::LiveBstrCount() == bstrs, "texts left", com_testing::LiveBstrCount() - bstrs);
    Check(com_testing::LiveArrayCount() == arrays, "arrays left", com_testing::LiveArrayCount() - arrays);
    fuzz::CheckTraceFilesAndEmpty();
    return 0;
}
