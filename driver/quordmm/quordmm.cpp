/*
 * Sets up the driver object and ties the framework's life cycle to one instrument library object.
 * FinalConstruct fills the identity values and creates the error reporter before the framework's
 * part runs, and InitHook then creates the library that InitIO opens, ReadIdentification queries
 * and CloseIO closes. CleanupHook deletes it, so those calls belong between the two hooks. Library
 * failures arrive either as a returned status or as a thrown QUORException; both end up in one
 * record that MapLibraryError turns into the HRESULT.
 */
#include "driver/quordmm/quordmm.h"

#include <iterator>

#include "driver/errors/library_error_mapping.h"
#include "driver/initialize/library_driver_setup.h"
#include "driver/module/type_library.h"
#include "driver/quordmm/member_runner.h"
#include "driver/quordmm/returned_status.h"
#include "platform/com/class_info.h"
#include "platform/com/typelib.h"

namespace {

constexpr const char* kDriverPrefix = "QUORDmm";
constexpr const char* kIoNotAvailable = "IO not available.";
// Joins the four parts of the identification text in ReadIdentification.
constexpr const char* kIdentificationSeparator = ";";
// In force from FinalConstruct until InitHook replaces it with kInstrumentTimeout in all three
// timeouts.
constexpr LONG kInitialInstrumentTimeout = 2000;
constexpr LONG kInstrumentTimeout = 30000;
constexpr LONG kSpecificationMajorVersion = 3;
constexpr LONG kSpecificationMinorVersion = 0;
constexpr LONG kCoercionQueueCapacity = 1000;

}  // namespace

// The rows and tables are static, so the returned reference stays valid after the call. In a row
// with two interfaces, the second names the face that answers for the first.
const InterfaceMap& QUORDmm::GetInterfaceMap() {
    static constexpr InterfaceMapEntry kRows[] = {
        InterfaceEntry<QUORDmm, ISupportErrorInfo>(),
        InterfaceEntry<QUORDmm, IProvideClassInfo, IProvideClassInfo2>(),
        InterfaceEntry<QUORDmm, IProvideClassInfo2>(),
        InterfaceEntry<QUORDmm, IIviDriver, IQUORDmm>(),
        InterfaceEntry<QUORDmm, IIviDriverOperation>(),
        InterfaceEntry<QUORDmm, IIviDriverIdentity>(),
        InterfaceEntry<QUORDmm, IIviComponentIdentity, IIviDriverIdentity>(),
        InterfaceEntry<QUORDmm, IIviDriverUtility>(),
        InterfaceEntry<QUORDmm, IQUORDmm>(),
        InterfaceEntry<QUORDmm, IIviDmmAC>(),
        InterfaceEntry<QUORDmm, IQUORDmmAC>(),
        InterfaceEntry<QUORDmm, IIviDmmAdvanced>(),
        InterfaceEntry<QUORDmm, IQUORDmmAdvanced>(),
        InterfaceEntry<QUORDmm, IIviDmmFrequency>(),
        InterfaceEntry<QUORDmm, IQUORDmmFrequency>(),
        InterfaceEntry<QUORDmm, IIviDmmMeasurement>(),
        InterfaceEntry<QUORDmm, IQUORDmmMeasurement>(),
        InterfaceEntry<QUORDmm, IIviDmmRTD>(),
        InterfaceEntry<QUORDmm, IQUORDmmRTD>(),
        InterfaceEntry<QUORDmm, IIviDmmThermocouple>(),
        InterfaceEntry<QUORDmm, IQUORDmmThermocouple>(),
        InterfaceEntry<QUORDmm, IIviDmmThermistor>(),
        InterfaceEntry<QUORDmm, IQUORDmmThermistor>(),
        InterfaceEntry<QUORDmm, IIviDmmTemperature>(),
        InterfaceEntry<QUORDmm, IQUORDmmTemperature>(),
        InterfaceEntry<QUORDmm, IIviDmmMultiPoint>(),
        InterfaceEntry<QUORDmm, IQUORDmmMultiPoint>(),
        InterfaceEntry<QUORDmm, IIviDmmTrigger>(),
        InterfaceEntry<QUORDmm, IQUORDmmTrigger>(),
        InterfaceEntry<QUORDmm, IIviDmm>(),
        InterfaceEntry<QUORDmm, IQUORDmmConfiguration>(),
        InterfaceEntry<QUORDmm, IQUORDmmMath>(),
        InterfaceEntry<QUORDmm, IQUORDmmPlatform>(),
        InterfaceEntry<QUORDmm, IQUORDmmLimit>(),
        InterfaceEntry<QUORDmm, IQUORDmmCalibration>(),
    };
    // Adding or removing a row fails to compile until kInterfaceMapRows in the header is changed
    // to match.
    static_assert(std::size(kRows) == kInterfaceMapRows);
    static constexpr auto kTable = MakeInterfaceMap(kRows);
    static constexpr InterfaceMap kMap = kTable;
    return kMap;
}

QUORDmm::~QUORDmm() = default;

// The order matters: the framework's part comes last because it leads to InitHook, which raises
// the timeouts set here and may already need the reporter to report a failure.
HRESULT QUORDmm::FinalConstruct() {
    identity_.softwareModuleName = kDriverPrefix;
    identity_.identifier = kDriverPrefix;
    identity_.vendor = "Trelvik Instruments Corporation";
    identity_.description = "IVI-COM / IVI-C QUOR Dmm driver";
    identity_.revision = "3.13.0.0";
    // Adjacent literals join into one comma-separated list, so each piece except the last must end
    // with its own comma.
    identity_.groupCapabilities =
        "IviDmmBase,IviDmmACMeasurement,IviDmmFrequencyMeasurement,IviDmmTemperatureMeasurement,IviDmmThermocouple,"
        "IviDmmResistanceTemperatureDevice,IviDmmThermistor,IviDmmMultiPoint,IviDmmTriggerSlope,"
        "IviDmmSoftwareTrigger,IviDmmDeviceInfo,IviDmmAutoRangeValue,IviDmmAutoZero,IviDmmPowerLineFrequency";
    identity_.supportedInstrumentModels = "kz7700-dmm";
    identity_.defaultModel = "kz7700-dmm";
    identity_.specificationMajorVersion = kSpecificationMajorVersion;
    identity_.specificationMinorVersion = kSpecificationMinorVersion;
    identity_.interchangeCheckSupported = false;
    identity_.selfTestTimeout = kInitialInstrumentTimeout;
    identity_.disableTimeout = kInitialInstrumentTimeout;
    identity_.resetTimeout = kInitialInstrumentTimeout;
    identity_.coercionQueueCapacity = kCoercionQueueCapacity;
    reporter_ = std::make_unique<CQUORDmmErrorReporter>(CLSID_QUORDmm, this);
    return CDriver::FinalConstruct();
}

// Reverse of FinalConstruct: the reporter outlives the framework's part, so an error raised while
// that part shuts down can still be reported.
void QUORDmm::FinalRelease() {
    CDriver::FinalRelease();
    reporter_.reset();
}

HRESULT QUORDmm::GetIo(IFormattedIo** io) {
    // The caller's pointer is cleared before the refusal, so it holds no stale object; a null io
    // is accepted and gets the same error.
    if (io != nullptr) *io = nullptr;
    return ReportErrorIdEx(kMsgUnrecoverableFailure, kIoNotAvailable);
}

HRESULT QUORDmm::GetClassInfo(ITypeInfo** typeInfo) {
    if (typeInfo == nullptr) return E_POINTER;
    *typeInfo = nullptr;
    const TypeLibraryDescription& description = QUORDmmTypeLibrary();
    ITypeLib* library = nullptr;
    HRESULT hr = LoadRegTypeLib(description.libid, description.majorVersion, description.minorVersion, description.lcid,
                                &library);
    if (FAILED(hr)) return hr;
    // On success the caller owns the reference in typeInfo. The type library reference is released
    // on both outcomes, since only this function holds it.
    hr = library->GetTypeInfoOfGuid(CLSID_QUORDmm, typeInfo);
    library->Release();
    return hr;
}

// The timeouts are raised even when creating the library then fails. A QUORException is mapped to
// its own message, while a null result is reported as exhausted memory.
HRESULT QUORDmm::InitHook() {
    identity_.selfTestTimeout = kInstrumentTimeout;
    identity_.disableTimeout = kInstrumentTimeout;
    identity_.resetTimeout = kInstrumentTimeout;
    try {
        library_.reset(CreateLibrary());
    } catch (const QUORException& error) {
        return MapLibraryError(error);
    }
    return library_ != nullptr ? S_OK : ReportErrorId(kMsgOutOfMemory);
}

void QUORDmm::CleanupHook() {
    library_.reset();
}

// When simulating with status queries off, the option text is
// "Simulate=True,QueryInstrStatus=False". A driver setup of "A=1" would append ", DriverSetup =
// A=1"; without one, nothing is appended.
HRESULT QUORDmm::InitIO() {
    QUORException record;
    std::string options = std::string(IsSimulating() ? "Simulate=True" : "Simulate=False") + "," +
                          (IsQueryInstrStatusEnabled() ? "QueryInstrStatus=True" : "QueryInstrStatus=False");
    if (const std::optional<std::string> setup = LibraryDriverSetup(driverSetup_)) {
        options += ", DriverSetup = " + *setup;
    }
    try {
        // The flags come from members that IIviDriver_Initialize stored earlier. A returned status
        // goes into the record, and a thrown error replaces the record whole.
        KeepReturnedStatus(record, library_->Initialize(GetIoResourceDescriptor(), idQuery_, reset_, options));
    } catch (const QUORException& error) {
        record = error;
    }
    return MapLibraryError(record);
}

// Closes the connection but keeps the library object, so IsIoOpen can still ask it afterwards.
HRESULT QUORDmm::CloseIO() {
    QUORException record;
    try {
        KeepReturnedStatus(record, library_->Close());
    } catch (const QUORException& error) {
        record = error;
    }
    return MapLibraryError(record);
}

// An error here counts as not open and is not reported; open starts as false in case the library
// writes nothing.
bool QUORDmm::IsIoOpen() {
    bool open = false;
    try {
        library_->get_Initialized(&open);
    } catch (const QUORException&) {
        return false;
    }
    return open;
}

HRESULT QUORDmm::IIviDriver_Close() {
    return CDriver::Close();
}

HRESULT QUORDmm::IIviDriver_Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset, BSTR OptionString) {
    // Stored before the framework's Initialize runs, because InitIO takes both flags from these
    // members and not from arguments.
    idQuery_ = IdQuery != VARIANT_FALSE;
    reset_ = Reset != VARIANT_FALSE;
    // Initialize undoes itself on every way out; an exception (memory exhausted) ends here as message 0x14, as
    // in every other member.
    try {
        return CDriver::Initialize(ResourceName, IdQuery, Reset, OptionString);
    } catch (...) {
        return detail::ReportCurrentException(*this);
    }
}

// All four texts are read into locals first, so a read that throws leaves the members untouched.
HRESULT QUORDmm::ReadIdentification() {
    QUORException record;
    try {
        LibInherentCapabilityIdentity* identity = library_->Identity;
        std::string manufacturer =
            ReadStringProperty(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_InstrumentManufacturer>(identity));
        std::string model =
            ReadStringProperty(ReadOnlyProperty<&LibInherentCapabilityIdentity::get_InstrumentModel>(identity));
        std::string firmware = ReadStringProperty(
            ReadOnlyProperty<&LibInherentCapabilityIdentity::get_InstrumentFirmwareRevision>(identity));
        std::string serial =
            ReadStringProperty(ReadOnlyProperty<&LibDmmPlatform::get_SerialNumber>(library_->Platform));
        // Must precede the moves below, which empty the locals. With manufacturer "M", model "X",
        // firmware "1.0" and serial "42" the text is "M;42;1.0;X".
        identificationText_ = manufacturer + kIdentificationSeparator + serial + kIdentificationSeparator + firmware +
                              kIdentificationSeparator + model;
        instrumentManufacturer_ = std::move(manufacturer);
        instrumentModel_ = std::move(model);
        serialNumber_ = std::move(serial);
        instrumentFirmwareRevision_ = std::move(firmware);
    } catch (const QUORException& error) {
        record = error;
    }
    return MapLibraryError(record);
}

// The leading :: is required: inside the class the member's name hides the free function that does
// the mapping. Members run through RunMember also end here, by way of Guarded.
HRESULT QUORDmm::MapLibraryError(const QUORException& record) {
    return ::MapLibraryError(*this, record);
}

HRESULT QUORDmm::ReportLibraryError(const QUORException& record, std::span<const LibraryErrorTable> table,
                                    bool& found) {
    return ::ReportLibraryError(*this, record, table, found);
}
