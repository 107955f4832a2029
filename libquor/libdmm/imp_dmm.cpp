/*
 * Implements the DMM root object: it builds the capability objects around one shared state,
 * forwards the life cycle to the inherent base and brings the module's slot up and down. Build
 * makes the state first, then the link and the capability objects that refer to it, and finally
 * publishes plain pointers to them. The root getters and putters hand a setting descriptor and a
 * cache field to the link, which does the exchange. Opening finds the slot, optionally resets the
 * module and then runs a table of getters, so that the caches follow the hardware. Closing clears
 * the scan list before it disconnects.
 */
#include "libquor/libdmm/imp_dmm.h"

#include <vector>

#include "libquor/errors/library_codes.h"
#include "libquor/libdmm/dmm_codes.h"
#include "libquor/libdmm/dmm_resync_queries.h"
#include "libquor/session/module_type.h"

namespace {

// Each descriptor fixes the value type and the setting that a getter and putter pair shares; the
// three double settings also pass Output::kAlways, while the two integer ones take the default.
constexpr CachedSetting<int32_t> kFunction{DmmSetting::kFunction};
constexpr CachedSetting<double> kRange{DmmSetting::kRange, Output::kAlways};
constexpr CachedSetting<double> kResolution{DmmSetting::kResolution, Output::kAlways};
constexpr CachedSetting<int32_t> kFunctionOption{DmmSetting::kFunctionOption};
constexpr CachedSetting<double> kRangeChangeDelay{DmmSetting::kRangeChangeDelay, Output::kAlways};

// One getter of the read-back into a scratch value: the getter's own cache update is the point.
template <auto Reach, auto Getter>
int32_t ReadBack(ImpDmm& dmm) {
    // The type comes from the getter's own signature, so one template serves getters of different
    // value types and a table entry cannot pair a getter with the wrong scratch type.
    typename detail::AccessorTraits<decltype(Getter)>::ValueType scratch{};
    return (Reach(dmm).*Getter)(&scratch);
}

// These small functions are template arguments of ReadBack: each leads from the root object to the
// face whose getter is called. Those that follow a published pointer need Build to have run.
LibDmm& Root(ImpDmm& dmm) {
    return dmm;
}
LibDmmAC& AC(ImpDmm& dmm) {
    return *dmm.AC;
}
LibDmmAdvanced& Advanced(ImpDmm& dmm) {
    return *dmm.Advanced;
}
LibDmmFrequency& Frequency(ImpDmm& dmm) {
    return *dmm.Frequency;
}
LibDmmMath& Math(ImpDmm& dmm) {
    return *dmm.Math;
}
LibDmmLimit& Limit(ImpDmm& dmm) {
    return *dmm.Limit;
}
LibDmmTrigger& Trigger(ImpDmm& dmm) {
    return *dmm.Trigger;
}
// The multi-point object has no pointer on the root; it is reached through the trigger object,
// which Build gave it to.
LibDmmMultiPoint& MultiPoint(ImpDmm& dmm) {
    return *dmm.GetTrigger().MultiPoint();
}
LibDmmMeasurement& Measurement(ImpDmm& dmm) {
    return *dmm.Measurement;
}

// The settings read back after opening, in this order. Range, resolution, the temperature settings and
// everything not listed keep their cached values.
constexpr int32_t (*kReadBack[])(ImpDmm&) = {
    ReadBack<Root, &LibDmm::get_Function>,
    ReadBack<Root, &LibDmm::get_FunctionOption>,
    ReadBack<AC, &LibDmmAC::get_FrequencyMin>,
    ReadBack<AC, &LibDmmAC::get_FrequencyMax>,
    ReadBack<Advanced, &LibDmmAdvanced::get_PowerlineFrequency>,
    ReadBack<Advanced, &LibDmmAdvanced::get_AutoZero>,
    ReadBack<Advanced, &LibDmmAdvanced::get_ApertureTimeUnits>,
    ReadBack<Frequency, &LibDmmFrequency::get_VoltageRange>,
    ReadBack<Root, &LibDmm::get_RangeChangeDelay>,
    ReadBack<Math, &LibDmmMath::get_Factor>,
    ReadBack<Math, &LibDmmMath::get_Offset>,
    ReadBack<Math, &LibDmmMath::get_DBReference>,
    ReadBack<Math, &LibDmmMath::get_DBmReference>,
    ReadBack<Math, &LibDmmMath::get_RatioReference>,
    ReadBack<Limit, &LibDmmLimit::get_High>,
    ReadBack<Limit, &LibDmmLimit::get_Low>,
    ReadBack<Limit, &LibDmmLimit::get_Dest>,
    ReadBack<Trigger, &LibDmmTrigger::get_Delay>,
    ReadBack<Trigger, &LibDmmTrigger::get_Slope>,
    ReadBack<Trigger, &LibDmmTrigger::get_Source>,
    ReadBack<Trigger, &LibDmmTrigger::get_Buffered>,
    ReadBack<MultiPoint, &LibDmmMultiPoint::get_Count>,
    ReadBack<MultiPoint, &LibDmmMultiPoint::get_MeasurementComplete>,
    ReadBack<MultiPoint, &LibDmmMultiPoint::get_SampleCount>,
    ReadBack<MultiPoint, &LibDmmMultiPoint::get_SampleInterval>,
    ReadBack<MultiPoint, &LibDmmMultiPoint::get_SampleTrigger>,
    ReadBack<Measurement, &LibDmmMeasurement::get_Input>,
};

}  // namespace

// An exception from Build leaves as OutOfMemoryException, whatever its type; one from the base
// constructor lies outside the try and passes unchanged. The destructor body does not run for a
// half-built object, but the unique_ptr members release what was already made.
ImpDmm::ImpDmm(DriverSession* session) : ImpInherent(session) {
    try {
        Build();
    } catch (...) {
        throw detail::OutOfMemoryException();
    }
}

void ImpDmm::Build() {
    DriverSession& session = GetSession();
    // Must come first: the link and the capability objects below are constructed from *state_, so
    // they all see the same slot and range.
    state_ = std::make_unique<ImpDmmState>();
    SetState(*state_);
    link_ = std::make_unique<DmmLink>(session, *state_, "ImpDmm");

    LibDmm& face = *this;
    // get_Initialized is a member of LibInherent, so the property needs the face as that base,
    // unlike the LibDmm accessors below.
    Initialized = ReadOnlyProperty<&LibInherent::get_Initialized>(static_cast<LibInherent*>(&face));
    Function = ReadWriteProperty<&LibDmm::get_Function, &LibDmm::put_Function>(&face);
    Range = ReadWriteProperty<&LibDmm::get_Range, &LibDmm::put_Range>(&face);
    Resolution = ReadWriteProperty<&LibDmm::get_Resolution, &LibDmm::put_Resolution>(&face);
    FunctionOption = ReadWriteProperty<&LibDmm::get_FunctionOption, &LibDmm::put_FunctionOption>(&face);
    RangeChangeDelay = ReadWriteProperty<&LibDmm::get_RangeChangeDelay, &LibDmm::put_RangeChangeDelay>(&face);

    driverOperation_ = std::make_unique<ImpDmmInherentCapabilityDriverOperation>(session, *state_);
    identity_ = std::make_unique<ImpDmmInherentCapabilityIdentity>(session, *state_);
    utility_ = std::make_unique<ImpDmmInherentCapabilityUtility>(session, *state_);
    ac_ = std::make_unique<ImpDmmAC>(session, *state_);
    advanced_ = std::make_unique<ImpDmmAdvanced>(session, *state_);
    frequency_ = std::make_unique<ImpDmmFrequency>(session, *state_);
    platform_ = std::make_unique<ImpDmmPlatform>(session, *state_);
    limit_ = std::make_unique<ImpDmmLimit>(session, *state_);
    math_ = std::make_unique<ImpDmmMath>(session, *state_);
    measurement_ = std::make_unique<ImpDmmMeasurement>(session, *state_, *this);
    temperature_ = std::make_unique<ImpDmmTemperature>(session, *state_);
    trigger_ = std::make_unique<ImpDmmTrigger>(session, *state_);
    // Ownership moves to the trigger, so the multi-point object lives and dies with it.
    trigger_->SetMultiPoint(std::make_unique<ImpDmmMultiPoint>(session, *state_));
    scan_ = std::make_unique<ImpDmmScan>(session, *state_);
    configuration_ = std::make_unique<ImpDmmConfiguration>(session, *state_);
    calibration_ = std::make_unique<ImpDmmCalibration>(session, *state_);

    // The published pointers own nothing; the unique_ptr members keep the objects alive, so a
    // caller must not delete them or use them after this object is gone.
    DriverOperation = driverOperation_.get();
    Identity = identity_.get();
    Utility = utility_.get();
    AC = ac_.get();
    Advanced = advanced_.get();
    Frequency = frequency_.get();
    Measurement = measurement_.get();
    Trigger = trigger_.get();
    Temperature = temperature_.get();
    Platform = platform_.get();
    Math = math_.get();
    Limit = limit_.get();
    Configuration = configuration_.get();
    Calibration = calibration_.get();
}

ImpDmm::~ImpDmm() {
    try {
        GetSession().GetConnectionManager().BeginClosing();
        // The list is cleared while the connection still stands; its status is dropped, so a
        // failure does not keep the disconnect below from running.
        if (scan_) static_cast<void>(scan_->ClearList());
        GetSession().GetSettings().Reset();
        static_cast<void>(GetSession().GetConnectionManager().Disconnect());
    } catch (...) {
        // Destruction never fails.
    }
}

// The qualified call names the base version directly; an unqualified one would call this override
// again without end. The forwards below work the same way.
int32_t ImpDmm::Close() {
    return ImpInherent::Close();
}

int32_t ImpDmm::Initialize(const std::string& resourceName, bool idQuery, bool reset) {
    return ImpInherent::Initialize(resourceName, idQuery, reset);
}

int32_t ImpDmm::Initialize(const std::string& resourceName, bool idQuery, bool reset, const std::string& optionString) {
    return ImpInherent::Initialize(resourceName, idQuery, reset, optionString);
}

int32_t ImpDmm::get_Initialized(bool* val) {
    return ImpInherent::get_Initialized(val);
}

int32_t ImpDmm::Configure(int32_t function, double range, double resolution) {
    // The link gets the three values as text and three steps that go through the ordinary putters,
    // in the order function, range, resolution. The steps capture the parameters by reference, so
    // they are valid only until this call returns.
    return link_->Configure(
        "Configure",
        {link_->FormatValue("Function", function), link_->FormatValue("Range", range),
         link_->FormatValue("Resolution", resolution)},
        [&] { return put_Function(function); }, [&] { return put_Range(range); },
        [&] { return put_Resolution(resolution); });
}

int32_t ImpDmm::get_Function(int32_t* val) {
    return link_->Get(kFunction, function_, val);
}
int32_t ImpDmm::put_Function(int32_t val) {
    return link_->Put(kFunction, function_, val);
}
int32_t ImpDmm::get_Range(double* val) {
    // Range is cached in the shared state rather than in a member here, so the objects built on
    // that state can see it; the other root settings are cached in this object.
    return link_->Get(kRange, state_->range, val);
}
int32_t ImpDmm::put_Range(double val) {
    return link_->Put(kRange, state_->range, val);
}
int32_t ImpDmm::get_Resolution(double* val) {
    return link_->Get(kResolution, resolution_, val);
}
int32_t ImpDmm::put_Resolution(double val) {
    return link_->Put(kResolution, resolution_, val);
}
int32_t ImpDmm::get_FunctionOption(int32_t* val) {
    return link_->Get(kFunctionOption, functionOption_, val);
}
int32_t ImpDmm::put_FunctionOption(int32_t val) {
    return link_->Put(kFunctionOption, functionOption_, val);
}
int32_t ImpDmm::get_RangeChangeDelay(double* val) {
    return link_->Get(kRangeChangeDelay, rangeChangeDelay_, val);
}
int32_t ImpDmm::put_RangeChangeDelay(double val) {
    return link_->Put(kRangeChangeDelay, rangeChangeDelay_, val);
}

int32_t ImpDmm::OpenInstrument(bool reset) {
    state_->SetConnected(true);
    // Until this open has found its slot, nothing may go to the slot of an earlier session.
    state_->dmmSlot = ImpDmmState::kNoSlot;
    // The configuration documents describe the module of an earlier session.
    configuration_->DropDocument();
    ConnectionManager& connections = GetSession().GetConnectionManager();
    int32_t result = connections.OpenSlots(connections.FindSlots(kModuleTypeDmm));
    if (!is_error_status(result)) {
        // The lookup is repeated once the slots are open, and this second answer decides: {3} sets
        // dmmSlot to 3, while an empty list or {2, 3} leaves kNoSlot and ends in
        // kUnknownOptionValue.
        const std::vector<int32_t> slots = connections.FindSlots(kModuleTypeDmm);
        if (slots.size() == 1) {
            state_->dmmSlot = slots.front();
            // Without a channel (simulating) there is nothing to resynchronise.
            static_cast<void>(set_resync_queries(connections.GetContext(state_->dmmSlot), state_->dmmSlot,
                                                 kDmmResyncQueries.data(),
                                                 static_cast<int32_t>(kDmmResyncQueries.size())));
        } else {
            // The slots named in the options do not give one DMM.
            result = codes::kUnknownOptionValue;
        }
    }
    // The reset comes before the read-back, so the caches take the values the module holds after
    // it.
    if (!is_error_status(result) && reset) result = utility_->Reset();
    if (!is_error_status(result)) return SyncSettings();
    // Reached when opening, the slot count or the reset failed: takes back the SetConnected(true)
    // made at the start.
    state_->SetConnected(false);
    return result;
}

int32_t ImpDmm::SyncSettings() {
    if (GetSession().IsSimulating()) return GetSession().GetErrorQueue().Report(codes::kSuccess);
    int32_t result = codes::kSuccess;
    for (const auto step : kReadBack) {
        result = step(*this);
        // A failure at the fifth getter, the powerline frequency, leaves the first four done and
        // the other 22 not called. A status that is no error does not stop the loop and is
        // replaced by the next step's.
        if (is_error_status(result)) break;
    }
    return GetSession().GetErrorQueue().Report(result);
}

int32_t ImpDmm::CloseInstrument() {
    // The scan-list clear and the slot closes are one tear-down: a silent link costs them no wait.
    GetSession().GetConnectionManager().BeginClosing();
    // Runs before the slot is forgotten, since the scan controller shares this state and would
    // otherwise find kNoSlot.
    static_cast<void>(scan_->ClearList());
    state_->dmmSlot = ImpDmmState::kNoSlot;
    GetSession().GetSettings().Reset();
    // A disconnect error is reported as the one close code, not as its own status; a result that
    // is no error becomes success.
    return is_error_status(GetSession().GetConnectionManager().Disconnect()) ? codes::kIoErrorOnClose : codes::kSuccess;
}

// The caller owns the returned object. With no session passed, it creates its own.
LibDmm* CreateLibDmm() {
    try {
        return new ImpDmm();
    } catch (const QUORException&) {
        // Library exceptions keep their type and code; anything else, such as a failed allocation
        // by new, becomes OutOfMemoryException.
        throw;
    } catch (...) {
        throw detail::OutOfMemoryException();
    }
}
