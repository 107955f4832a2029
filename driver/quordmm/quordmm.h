// QUORDmm: the driver class. It binds the driver framework to the DMM instrument library: it makes and owns
// the library object and the error reporter, opens and closes the library at Initialize and Close, reads the
// identification from it and maps its errors to the driver's messages. It has no formatted-I/O object: all
// instrument traffic goes through the library.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "com/class_compliant_members.h"
#include "com/interface_templates.h"
#include "driver/errors/library_error_table.h"
#include "driver/errors/quordmm_error_reporter.h"
#include "driver/framework/driver_object.h"
#include "driver/interfaces/guids.h"
#include "driver/quordmm/read_string_property.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/lib_dmm.h"
#include "platform/atl/object_map.h"

// The faces hold the wrappers of every member; the implementations of the IviDmm class members that reach the
// driver's own members come from the interface layer's ClassCompliantMembers, the rest are declared here.
class QUORDmm : public _Driver<QUORDmm>,
                public CComCoClass<QUORDmm, &CLSID_QUORDmm>,
                public QUORDmmFaces<QUORDmm>,
                public ClassCompliantMembers<QUORDmm> {
public:
    // The driver's COM map: every interface of the coclass, each answered by one face of the object. IIviDriver
    // is answered by the IQUORDmm face, IIviComponentIdentity by the IIviDriverIdentity face, IProvideClassInfo
    // by the IProvideClassInfo2 face; the first row, ISupportErrorInfo, is the object's identity. Every row
    // but the first leaves error objects (_Driver's InterfaceSupportsErrorInfo reads the map).
    static constexpr std::size_t kInterfaceMapRows = 35;
    static const InterfaceMap& GetInterfaceMap();

    QUORDmm() = default;
    ~QUORDmm() override;

    // The identity values and the error reporter, then the framework's part, which makes the library.
    HRESULT FinalConstruct() override;
    // The framework's part, which deletes the library, then the error reporter.
    void FinalRelease() override;

    HRESULT OnInitialize() override { return S_OK; }
    HRESULT OnClose() override { return S_OK; }
    // Refused: message 0x02 with "IO not available.".
    HRESULT GetIo(IFormattedIo** io) override;
    IErrorReporter* GetErrorReporter() override { return reporter_.get(); }
    std::string GetDriverPrefix() override { return "QUORDmm"; }
    bool IsModelSupported() override { return true; }
    // No repeated capabilities.
    std::span<const CollectionDescriptor> GetCollectionTable() override { return {}; }

    // The coclass's type information from the registered type library.
    HRESULT GetClassInfo(ITypeInfo** typeInfo) override;

    HRESULT InitHook() override;
    void CleanupHook() override;
    // Manufacturer, model and firmware revision of the identity capability and the serial number of the
    // platform capability; the identification text is "manufacturer;serial;firmware;model". A failed read
    // keeps every text as it was.
    HRESULT ReadIdentification() override;
    // Initializes the library with the resource descriptor, the IdQuery and Reset flags and an option text
    // of the Simulate and QueryInstrStatus settings and the DriverSetup keys the library reads.
    HRESULT InitIO() override;
    // The library keeps the instrument status itself: nothing to clear.
    HRESULT ClearStatus() override { return S_OK; }
    HRESULT CloseIO() override;
    // The library's own word on whether it is open; false when it cannot tell.
    bool IsIoOpen() override;

    // IIviDriver: Initialize keeps IdQuery and Reset (nonzero is true) for the library, even when it then
    // fails, and runs the framework's Initialize; Close is the framework's.
    virtual HRESULT IIviDriver_Close();
    virtual HRESULT IIviDriver_Initialize(BSTR ResourceName, VARIANT_BOOL IdQuery, VARIANT_BOOL Reset,
                                          BSTR OptionString);
    // The library's word: true while it is connected.
    virtual HRESULT IIviDriver_get_Initialized(VARIANT_BOOL* val);

    // One implementation per interface member, grouped by interface: each converts its arguments, makes its one
    // library call and maps the outcome (driver/quordmm/member_runner.h).
    // IIviComponentIdentity
    virtual HRESULT IIviComponentIdentity_get_Description(BSTR* val);
    virtual HRESULT IIviComponentIdentity_get_Revision(BSTR* val);
    virtual HRESULT IIviComponentIdentity_get_Vendor(BSTR* val);
    // IQUORDmmRTD
    virtual HRESULT IQUORDmmRTD_Configure(double Alpha, double Resistance);
    virtual HRESULT IQUORDmmRTD_get_Alpha(double* val);
    virtual HRESULT IQUORDmmRTD_put_Alpha(double val);
    virtual HRESULT IQUORDmmRTD_get_Resistance(double* val);
    virtual HRESULT IQUORDmmRTD_put_Resistance(double val);
    virtual HRESULT IQUORDmmRTD_get_Beta(double* val);
    virtual HRESULT IQUORDmmRTD_put_Beta(double val);
    virtual HRESULT IQUORDmmRTD_get_Delta(double* val);
    virtual HRESULT IQUORDmmRTD_put_Delta(double val);
    virtual HRESULT IQUORDmmRTD_get_Type(LONG* val);
    virtual HRESULT IQUORDmmRTD_put_Type(LONG val);
    // IQUORDmmFrequency
    virtual HRESULT IQUORDmmFrequency_get_VoltageRange(double* val);
    virtual HRESULT IQUORDmmFrequency_put_VoltageRange(double val);
    // IQUORDmmMeasurement
    virtual HRESULT IQUORDmmMeasurement_IsOverRange(double MeasurementValue, VARIANT_BOOL* val);
    virtual HRESULT IQUORDmmMeasurement_SendSoftwareTrigger();
    virtual HRESULT IQUORDmmMeasurement_ReadMultiPoint(LONG MaxTimeMilliseconds, SAFEARRAY** ReadingArray);
    virtual HRESULT IQUORDmmMeasurement_Read(LONG MaxTimeMilliseconds, double* Reading);
    virtual HRESULT IQUORDmmMeasurement_FetchMultiPoint(LONG MaxTimeMilliseconds, SAFEARRAY** ReadingArray);
    virtual HRESULT IQUORDmmMeasurement_Fetch(LONG MaxTimeMilliseconds, double* Reading);
    virtual HRESULT IQUORDmmMeasurement_Abort();
    virtual HRESULT IQUORDmmMeasurement_Initiate();
    virtual HRESULT IQUORDmmMeasurement_FetchTimeStamped(LONG MaxTimeMilliseconds, double* Reading, double* TimeSeconds,
                                                         double* TimeFraction);
    virtual HRESULT IQUORDmmMeasurement_ReadTimeStamped(LONG MaxTimeMilliseconds, double* Reading, double* TimeSeconds,
                                                        double* TimeFraction);
    virtual HRESULT IQUORDmmMeasurement_FetchMultiPointTimeStamped(LONG MaxTimeMilliseconds, SAFEARRAY** ReadingArray,
                                                                   SAFEARRAY** TimeSeconds, SAFEARRAY** TimeFraction);
    virtual HRESULT IQUORDmmMeasurement_get_FIFOCount(LONG* val);
    virtual HRESULT IQUORDmmMeasurement_get_Input(LONG* val);
    virtual HRESULT IQUORDmmMeasurement_put_Input(LONG val);
    virtual HRESULT IQUORDmmMeasurement_ReadMultiPointTimeStamped(LONG MaxTimeMilliseconds, SAFEARRAY** ReadingArray,
                                                                  SAFEARRAY** TimeSeconds, SAFEARRAY** TimeFraction);
    virtual HRESULT IQUORDmmMeasurement_ClearFIFO();
    // IQUORDmmTemperature
    virtual HRESULT IQUORDmmTemperature_get_TransducerType(LONG* val);
    virtual HRESULT IQUORDmmTemperature_put_TransducerType(LONG val);
    // IQUORDmmThermistor
    virtual HRESULT IQUORDmmThermistor_get_Resistance(double* val);
    virtual HRESULT IQUORDmmThermistor_put_Resistance(double val);
    virtual HRESULT IQUORDmmThermistor_get_A(double* val);
    virtual HRESULT IQUORDmmThermistor_put_A(double val);
    virtual HRESULT IQUORDmmThermistor_get_B(double* val);
    virtual HRESULT IQUORDmmThermistor_put_B(double val);
    virtual HRESULT IQUORDmmThermistor_get_C(double* val);
    virtual HRESULT IQUORDmmThermistor_put_C(double val);
    // IQUORDmmThermocouple
    virtual HRESULT IQUORDmmThermocouple_Configure(LONG Type, LONG RefJunctionType);
    virtual HRESULT IQUORDmmThermocouple_get_FixedRefJunction(double* val);
    virtual HRESULT IQUORDmmThermocouple_put_FixedRefJunction(double val);
    virtual HRESULT IQUORDmmThermocouple_get_RefJunctionType(LONG* val);
    virtual HRESULT IQUORDmmThermocouple_put_RefJunctionType(LONG val);
    virtual HRESULT IQUORDmmThermocouple_get_Type(LONG* val);
    virtual HRESULT IQUORDmmThermocouple_put_Type(LONG val);
    // IQUORDmmTrigger
    virtual HRESULT IQUORDmmTrigger_Configure(LONG TriggerSource, double TriggerDelay);
    virtual HRESULT IQUORDmmTrigger_get_Slope(LONG* val);
    virtual HRESULT IQUORDmmTrigger_put_Slope(LONG val);
    virtual HRESULT IQUORDmmTrigger_get_Delay(double* val);
    virtual HRESULT IQUORDmmTrigger_put_Delay(double val);
    virtual HRESULT IQUORDmmTrigger_get_Source(LONG* val);
    virtual HRESULT IQUORDmmTrigger_put_Source(LONG val);
    virtual HRESULT IQUORDmmTrigger_get_Buffered(VARIANT_BOOL* val);
    virtual HRESULT IQUORDmmTrigger_put_Buffered(VARIANT_BOOL val);
    // IQUORDmm
    virtual HRESULT IQUORDmm_Configure(LONG Function, double Range, double Resolution);
    virtual HRESULT IQUORDmm_get_Function(LONG* val);
    virtual HRESULT IQUORDmm_put_Function(LONG val);
    virtual HRESULT IQUORDmm_get_Range(double* val);
    virtual HRESULT IQUORDmm_put_Range(double val);
    virtual HRESULT IQUORDmm_get_Resolution(double* val);
    virtual HRESULT IQUORDmm_put_Resolution(double val);
    virtual HRESULT IQUORDmm_get_FunctionOption(LONG* val);
    virtual HRESULT IQUORDmm_put_FunctionOption(LONG val);
    virtual HRESULT IQUORDmm_get_RangeChangeDelay(double* val);
    virtual HRESULT IQUORDmm_put_RangeChangeDelay(double val);
    // IIviDriverUtility
    virtual HRESULT IIviDriverUtility_UnlockObject();
    virtual HRESULT IIviDriverUtility_LockObject();
    // The in-out code is set to 0 and the in-out text freed before the library is asked.
    virtual HRESULT IIviDriverUtility_ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage);
    virtual HRESULT IIviDriverUtility_SelfTest(LONG* TestResult, BSTR* TestMessage);
    virtual HRESULT IIviDriverUtility_ResetWithDefaults();
    virtual HRESULT IIviDriverUtility_Reset();
    // The Reset member of the object's own IIviDriverUtility face: a whole Reset call, nested in Disable's.
    virtual HRESULT IIviDriverUtility_Disable();
    // IQUORDmmMultiPoint
    virtual HRESULT IQUORDmmMultiPoint_Configure(LONG TriggerCount, LONG SampleCount, LONG SampleTrigger,
                                                 double SampleInterval);
    virtual HRESULT IQUORDmmMultiPoint_get_MeasurementComplete(LONG* val);
    virtual HRESULT IQUORDmmMultiPoint_put_MeasurementComplete(LONG val);
    virtual HRESULT IQUORDmmMultiPoint_get_Count(LONG* val);
    virtual HRESULT IQUORDmmMultiPoint_put_Count(LONG val);
    virtual HRESULT IQUORDmmMultiPoint_get_SampleCount(LONG* val);
    virtual HRESULT IQUORDmmMultiPoint_put_SampleCount(LONG val);
    virtual HRESULT IQUORDmmMultiPoint_get_SampleInterval(double* val);
    virtual HRESULT IQUORDmmMultiPoint_put_SampleInterval(double val);
    virtual HRESULT IQUORDmmMultiPoint_get_SampleTrigger(LONG* val);
    virtual HRESULT IQUORDmmMultiPoint_put_SampleTrigger(LONG val);
    virtual HRESULT IQUORDmmMultiPoint_get_SampleDelay(double* val);
    virtual HRESULT IQUORDmmMultiPoint_put_SampleDelay(double val);
    virtual HRESULT IQUORDmmMultiPoint_get_SampleTriggerSlope(LONG* val);
    virtual HRESULT IQUORDmmMultiPoint_put_SampleTriggerSlope(LONG val);
    // IQUORDmmAC
    virtual HRESULT IQUORDmmAC_ConfigureBandwidth(double MinFreq, double MaxFreq);
    virtual HRESULT IQUORDmmAC_get_FrequencyMax(double* val);
    virtual HRESULT IQUORDmmAC_put_FrequencyMax(double val);
    virtual HRESULT IQUORDmmAC_get_FrequencyMin(double* val);
    virtual HRESULT IQUORDmmAC_put_FrequencyMin(double val);
    // IQUORDmmAdvanced
    virtual HRESULT IQUORDmmAdvanced_get_ActualRange(double* val);
    virtual HRESULT IQUORDmmAdvanced_get_ApertureTime(double* val);
    virtual HRESULT IQUORDmmAdvanced_put_ApertureTime(double val);
    virtual HRESULT IQUORDmmAdvanced_get_ApertureTimeUnits(LONG* val);
    virtual HRESULT IQUORDmmAdvanced_get_AutoZero(LONG* val);
    virtual HRESULT IQUORDmmAdvanced_put_AutoZero(LONG val);
    virtual HRESULT IQUORDmmAdvanced_get_PowerlineFrequency(double* val);
    virtual HRESULT IQUORDmmAdvanced_put_PowerlineFrequency(double val);
    // IIviDriverOperation: the library's settings; put_Cache, put_InterchangeCheck and put_Simulate pass the
    // framework's put first.
    virtual HRESULT IIviDriverOperation_GetNextCoercionRecord(BSTR* val);
    virtual HRESULT IIviDriverOperation_ResetInterchangeCheck();
    virtual HRESULT IIviDriverOperation_GetNextInterchangeWarning(BSTR* val);
    virtual HRESULT IIviDriverOperation_ClearInterchangeWarnings();
    virtual HRESULT IIviDriverOperation_InvalidateAllAttributes();
    virtual HRESULT IIviDriverOperation_get_LogicalName(BSTR* val);
    virtual HRESULT IIviDriverOperation_get_IoResourceDescriptor(BSTR* val);
    virtual HRESULT IIviDriverOperation_get_Cache(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_Cache(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_InterchangeCheck(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_InterchangeCheck(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_QueryInstrumentStatus(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_QueryInstrumentStatus(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_RangeCheck(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_RangeCheck(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_RecordCoercions(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_RecordCoercions(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_Simulate(VARIANT_BOOL* val);
    virtual HRESULT IIviDriverOperation_put_Simulate(VARIANT_BOOL val);
    virtual HRESULT IIviDriverOperation_get_DriverSetup(BSTR* val);
    // IIviDriverIdentity: the library's identity texts
    virtual HRESULT IIviDriverIdentity_get_InstrumentManufacturer(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_InstrumentModel(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_InstrumentFirmwareRevision(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_Identifier(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_SupportedInstrumentModels(BSTR* val);
    virtual HRESULT IIviDriverIdentity_get_SpecificationMajorVersion(LONG* val);
    virtual HRESULT IIviDriverIdentity_get_SpecificationMinorVersion(LONG* val);
    virtual HRESULT IIviDriverIdentity_get_GroupCapabilities(BSTR* val);
    // IQUORDmmConfiguration
    virtual HRESULT IQUORDmmConfiguration_get_Count(LONG* val);
    virtual HRESULT IQUORDmmConfiguration_get_List(BSTR* val);
    virtual HRESULT IQUORDmmConfiguration_Load(BSTR ConfigurationName);
    virtual HRESULT IQUORDmmConfiguration_Save(BSTR ConfigurationName);
    virtual HRESULT IQUORDmmConfiguration_Delete(BSTR ConfigurationName);
    virtual HRESULT IQUORDmmConfiguration_DeleteAll();
    virtual HRESULT IQUORDmmConfiguration_GetFunction(BSTR ConfigurationName, LONG* val);
    virtual HRESULT IQUORDmmConfiguration_Exists(BSTR ConfigurationNames, VARIANT_BOOL* val);
    // IQUORDmmMath
    virtual HRESULT IQUORDmmMath_get_RatioReference(double* val);
    virtual HRESULT IQUORDmmMath_put_RatioReference(double val);
    virtual HRESULT IQUORDmmMath_get_Offset(double* val);
    virtual HRESULT IQUORDmmMath_put_Offset(double val);
    virtual HRESULT IQUORDmmMath_get_Factor(double* val);
    virtual HRESULT IQUORDmmMath_put_Factor(double val);
    virtual HRESULT IQUORDmmMath_get_DBReference(double* val);
    virtual HRESULT IQUORDmmMath_put_DBReference(double val);
    virtual HRESULT IQUORDmmMath_get_DBmReference(double* val);
    virtual HRESULT IQUORDmmMath_put_DBmReference(double val);
    virtual HRESULT IQUORDmmMath_FetchCalculation(LONG Request, double* TimeSeconds, double* TimeFraction, double* val);
    // IQUORDmmPlatform
    virtual HRESULT IQUORDmmPlatform_CloseLogFile();
    virtual HRESULT IQUORDmmPlatform_OpenLogFile(BSTR FileName, BSTR AccessMode);
    virtual HRESULT IQUORDmmPlatform_get_InternalTemperature(double* val);
    virtual HRESULT IQUORDmmPlatform_get_SerialNumber(BSTR* val);
    virtual HRESULT IQUORDmmPlatform_get_State(LONG* val);
    // IQUORDmmLimit
    virtual HRESULT IQUORDmmLimit_get_Dest(LONG* val);
    virtual HRESULT IQUORDmmLimit_put_Dest(LONG val);
    virtual HRESULT IQUORDmmLimit_get_High(double* val);
    virtual HRESULT IQUORDmmLimit_put_High(double val);
    virtual HRESULT IQUORDmmLimit_get_Low(double* val);
    virtual HRESULT IQUORDmmLimit_put_Low(double val);
    // IQUORDmmCalibration
    virtual HRESULT IQUORDmmCalibration_get_LowFreqACCalBypassK2(VARIANT_BOOL* val);
    virtual HRESULT IQUORDmmCalibration_put_LowFreqACCalBypassK2(VARIANT_BOOL val);
    virtual HRESULT IQUORDmmCalibration_ReadDueDate(LONG* Day, LONG* Month, LONG* Year);
    virtual HRESULT IQUORDmmCalibration_ReadDate(LONG* Day, LONG* Month, LONG* Year);
    virtual HRESULT IQUORDmmCalibration_WriteDate(LONG Day, LONG Month, LONG Year);
    virtual HRESULT IQUORDmmCalibration_WriteDueDate(LONG Day, LONG Month, LONG Year);
    virtual HRESULT IQUORDmmCalibration_LoadData(LONG CalibrationSet);
    virtual HRESULT IQUORDmmCalibration_ReadData(LONG Function, LONG Option, LONG Item, double Range, double* Data);
    virtual HRESULT IQUORDmmCalibration_SaveData(LONG CalibrationSet);
    virtual HRESULT IQUORDmmCalibration_WriteData(LONG Function, LONG Option, LONG Item, double Range, double Data);

    // The HRESULT (and error object) of an error record: the library's status or the QUORException it threw.
    virtual HRESULT MapLibraryError(const QUORException& record);
    HRESULT ReportLibraryError(const QUORException& record, std::span<const LibraryErrorTable> table, bool& found);

protected:
    // Makes the library object; the one place where it is made.
    virtual LibDmm* CreateLibrary() { return CreateLibDmm(); }

    // The IdQuery and Reset arguments of the last Initialize.
    bool idQuery_ = false;
    bool reset_ = false;
    // Present for the whole life of the object once FinalConstruct succeeded.
    std::unique_ptr<LibDmm> library_;

private:
    std::unique_ptr<CQUORDmmErrorReporter> reporter_;
};

// The interface templates are instantiated for the driver class once, in quordmm_faces.cpp.
#define QUOR_EXTERN_FACE(...) extern template class __VA_ARGS__;
QUOR_FACE_TEMPLATES(QUOR_EXTERN_FACE, QUORDmm)
#undef QUOR_EXTERN_FACE
