// Every row of the driver class's implementation members, in simulation: each read-write property reads
// back what was put while all the others hold values of their own, and each member's call reaches the
// library operation its row names (the library's log names every operation it runs).
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "member_walk.h"

namespace {

// Values that no two properties share.
const PropertyRow<double> kDoubleRows[] = {
    {"Range", &QUORDmm::IQUORDmm_get_Range, &QUORDmm::IQUORDmm_put_Range, 10.0},
    {"Resolution", &QUORDmm::IQUORDmm_get_Resolution, &QUORDmm::IQUORDmm_put_Resolution, 0.001},
    {"RangeChangeDelay", &QUORDmm::IQUORDmm_get_RangeChangeDelay, &QUORDmm::IQUORDmm_put_RangeChangeDelay, 0.25},
    {"VoltageRange", &QUORDmm::IQUORDmmFrequency_get_VoltageRange, &QUORDmm::IQUORDmmFrequency_put_VoltageRange, 100.0},
    {"TriggerDelay", &QUORDmm::IQUORDmmTrigger_get_Delay, &QUORDmm::IQUORDmmTrigger_put_Delay, 0.5},
    {"SampleInterval", &QUORDmm::IQUORDmmMultiPoint_get_SampleInterval, &QUORDmm::IQUORDmmMultiPoint_put_SampleInterval,
     0.75},
    {"SampleDelay", &QUORDmm::IQUORDmmMultiPoint_get_SampleDelay, &QUORDmm::IQUORDmmMultiPoint_put_SampleDelay, 1.25},
    {"FrequencyMax", &QUORDmm::IQUORDmmAC_get_FrequencyMax, &QUORDmm::IQUORDmmAC_put_FrequencyMax, 300000.0},
    {"FrequencyMin", &QUORDmm::IQUORDmmAC_get_FrequencyMin, &QUORDmm::IQUORDmmAC_put_FrequencyMin, 20.0},
    {"ApertureTime", &QUORDmm::IQUORDmmAdvanced_get_ApertureTime, &QUORDmm::IQUORDmmAdvanced_put_ApertureTime, 0.125},
    {"PowerlineFrequency", &QUORDmm::IQUORDmmAdvanced_get_PowerlineFrequency,
     &QUORDmm::IQUORDmmAdvanced_put_PowerlineFrequency, 60.0},
    {"RatioReference", &QUORDmm::IQUORDmmMath_get_RatioReference, &QUORDmm::IQUORDmmMath_put_RatioReference, 2.0},
    {"Offset", &QUORDmm::IQUORDmmMath_get_Offset, &QUORDmm::IQUORDmmMath_put_Offset, 3.0},
    {"Factor", &QUORDmm::IQUORDmmMath_get_Factor, &QUORDmm::IQUORDmmMath_put_Factor, 4.0},
    {"DBReference", &QUORDmm::IQUORDmmMath_get_DBReference, &QUORDmm::IQUORDmmMath_put_DBReference, 5.0},
    {"DBmReference", &QUORDmm::IQUORDmmMath_get_DBmReference, &QUORDmm::IQUORDmmMath_put_DBmReference, 600.0},
    {"LimitHigh", &QUORDmm::IQUORDmmLimit_get_High, &QUORDmm::IQUORDmmLimit_put_High, 7.0},
    {"LimitLow", &QUORDmm::IQUORDmmLimit_get_Low, &QUORDmm::IQUORDmmLimit_put_Low, -7.0},
    {"RtdAlpha", &QUORDmm::IQUORDmmRTD_get_Alpha, &QUORDmm::IQUORDmmRTD_put_Alpha, 0.00385},
    {"RtdResistance", &QUORDmm::IQUORDmmRTD_get_Resistance, &QUORDmm::IQUORDmmRTD_put_Resistance, 1000.0},
    {"RtdBeta", &QUORDmm::IQUORDmmRTD_get_Beta, &QUORDmm::IQUORDmmRTD_put_Beta, 0.11},
    {"RtdDelta", &QUORDmm::IQUORDmmRTD_get_Delta, &QUORDmm::IQUORDmmRTD_put_Delta, 1.49},
    {"ThermistorResistance", &QUORDmm::IQUORDmmThermistor_get_Resistance, &QUORDmm::IQUORDmmThermistor_put_Resistance,
     5000.0},
    {"ThermistorA", &QUORDmm::IQUORDmmThermistor_get_A, &QUORDmm::IQUORDmmThermistor_put_A, 0.0011},
    {"ThermistorB", &QUORDmm::IQUORDmmThermistor_get_B, &QUORDmm::IQUORDmmThermistor_put_B, 0.00023},
    {"ThermistorC", &QUORDmm::IQUORDmmThermistor_get_C, &QUORDmm::IQUORDmmThermistor_put_C, 8.7e-08},
    {"FixedRefJunction", &QUORDmm::IQUORDmmThermocouple_get_FixedRefJunction,
     &QUORDmm::IQUORDmmThermocouple_put_FixedRefJunction, 23.0},
};

const PropertyRow<LONG> kLongRows[] = {
    {"Function", &QUORDmm::IQUORDmm_get_Function, &QUORDmm::IQUORDmm_put_Function, 3},
    {"FunctionOption", &QUORDmm::IQUORDmm_get_FunctionOption, &QUORDmm::IQUORDmm_put_FunctionOption, 1004},
    {"Input", &QUORDmm::IQUORDmmMeasurement_get_Input, &QUORDmm::IQUORDmmMeasurement_put_Input,
     ImpDmmMeasurement::kInputFrontPanel},
    {"TriggerSlope", &QUORDmm::IQUORDmmTrigger_get_Slope, &QUORDmm::IQUORDmmTrigger_put_Slope, 1},
    {"TriggerSource", &QUORDmm::IQUORDmmTrigger_get_Source, &QUORDmm::IQUORDmmTrigger_put_Source, 1002},
    {"MeasurementComplete", &QUORDmm::IQUORDmmMultiPoint_get_MeasurementComplete,
     &QUORDmm::IQUORDmmMultiPoint_put_MeasurementComplete, 1003},
    {"Count", &QUORDmm::IQUORDmmMultiPoint_get_Count, &QUORDmm::IQUORDmmMultiPoint_put_Count, 5},
    {"SampleCount", &QUORDmm::IQUORDmmMultiPoint_get_SampleCount, &QUORDmm::IQUORDmmMultiPoint_put_SampleCount, 6},
    {"SampleTrigger", &QUORDmm::IQUORDmmMultiPoint_get_SampleTrigger, &QUORDmm::IQUORDmmMultiPoint_put_SampleTrigger,
     1005},
    {"SampleTriggerSlope", &QUORDmm::IQUORDmmMultiPoint_get_SampleTriggerSlope,
     &QUORDmm::IQUORDmmMultiPoint_put_SampleTriggerSlope, 1},
    {"AutoZero", &QUORDmm::IQUORDmmAdvanced_get_AutoZero, &QUORDmm::IQUORDmmAdvanced_put_AutoZero, 2},
    {"LimitDest", &QUORDmm::IQUORDmmLimit_get_Dest, &QUORDmm::IQUORDmmLimit_put_Dest, 1006},
    {"RtdType", &QUORDmm::IQUORDmmRTD_get_Type, &QUORDmm::IQUORDmmRTD_put_Type, 1007},
    {"TransducerType", &QUORDmm::IQUORDmmTemperature_get_TransducerType,
     &QUORDmm::IQUORDmmTemperature_put_TransducerType, 8},
    {"RefJunctionType", &QUORDmm::IQUORDmmThermocouple_get_RefJunctionType,
     &QUORDmm::IQUORDmmThermocouple_put_RefJunctionType, 9},
    {"ThermocoupleType", &QUORDmm::IQUORDmmThermocouple_get_Type, &QUORDmm::IQUORDmmThermocouple_put_Type, 10},
};

// Flags are put as 1, not VARIANT_TRUE: any nonzero value is true, and true comes back as -1.
const PropertyRow<VARIANT_BOOL> kFlagRows[] = {
    {"Buffered", &QUORDmm::IQUORDmmTrigger_get_Buffered, &QUORDmm::IQUORDmmTrigger_put_Buffered, 1},
};

template <class T>
class PropertyRowTest : public MemberDriverTest, public ::testing::WithParamInterface<PropertyRow<T>> {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenSimulated();
        PutAll(kDoubleRows);
        PutAll(kLongRows);
        PutAll(kFlagRows);
    }

    template <class U, std::size_t N>
    void PutAll(const PropertyRow<U> (&rows)[N]) {
        for (const PropertyRow<U>& row : rows) {
            ASSERT_EQ((driver().*row.put)(row.value), S_OK) << row.name;
        }
    }
};

using DoubleRowTest = PropertyRowTest<double>;
using LongRowTest = PropertyRowTest<LONG>;
using FlagRowTest = PropertyRowTest<VARIANT_BOOL>;

TEST_P(DoubleRowTest, ReadsBackWhatWasPut) {
    double value = 0.0;
    ASSERT_EQ((driver().*GetParam().get)(&value), S_OK);
    EXPECT_EQ(value, GetParam().value);
}
TEST_P(LongRowTest, ReadsBackWhatWasPut) {
    LONG value = 0;
    ASSERT_EQ((driver().*GetParam().get)(&value), S_OK);
    EXPECT_EQ(value, GetParam().value);
}
TEST_P(FlagRowTest, ReadsBackTrueAsMinusOne) {
    VARIANT_BOOL value = VARIANT_FALSE;
    ASSERT_EQ((driver().*GetParam().get)(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
}

INSTANTIATE_TEST_SUITE_P(Members, DoubleRowTest, ::testing::ValuesIn(kDoubleRows), kRowName);
INSTANTIATE_TEST_SUITE_P(Members, LongRowTest, ::testing::ValuesIn(kLongRows), kRowName);
INSTANTIATE_TEST_SUITE_P(Members, FlagRowTest, ::testing::ValuesIn(kFlagRows), kRowName);

// The members that the property walk does not read back: methods, read-only properties and the calibration
// flag, which a simulated module does not keep. IsOverRange and GetFunction write no trace line of
// their own: they have tests of their own.
const CallRow kCallRows[] = {
    QUOR_CALL("ImpInherentCapabilityIdentity::get_Description", IIviComponentIdentity_get_Description(&s)),
    QUOR_CALL("ImpInherentCapabilityIdentity::get_Vendor", IIviComponentIdentity_get_Vendor(&s)),
    QUOR_CALL("ImpDmmRTD::Configure", IQUORDmmRTD_Configure(0.00385, 100.0)),
    QUOR_CALL("ImpDmmMeasurement::SendSoftwareTrigger", IQUORDmmMeasurement_SendSoftwareTrigger()),
    QUOR_CALL("ImpDmmMeasurement::ReadMultiPoint", IQUORDmmMeasurement_ReadMultiPoint(0, &a1)),
    QUOR_CALL("ImpDmmMeasurement::Read", IQUORDmmMeasurement_Read(0, &d)),
    QUOR_CALL("ImpDmmMeasurement::FetchMultiPoint", IQUORDmmMeasurement_FetchMultiPoint(0, &a1)),
    QUOR_CALL("ImpDmmMeasurement::Fetch", IQUORDmmMeasurement_Fetch(0, &d)),
    QUOR_CALL("ImpDmmMeasurement::Abort", IQUORDmmMeasurement_Abort()),
    QUOR_CALL("ImpDmmMeasurement::Initiate", IQUORDmmMeasurement_Initiate()),
    QUOR_CALL("ImpDmmMeasurement::FetchTimeStamped", IQUORDmmMeasurement_FetchTimeStamped(0, &d, &d, &d)),
    QUOR_CALL("ImpDmmMeasurement::ReadTimeStamped", IQUORDmmMeasurement_ReadTimeStamped(0, &d, &d, &d)),
    QUOR_CALL("ImpDmmMeasurement::FetchMultiPointTimeStamped",
              IQUORDmmMeasurement_FetchMultiPointTimeStamped(0, &a1, &a2, &a3)),
    QUOR_CALL("ImpDmmMeasurement::get_FIFOCount", IQUORDmmMeasurement_get_FIFOCount(&l)),
    QUOR_CALL("ImpDmmMeasurement::ReadMultiPointTimeStamped",
              IQUORDmmMeasurement_ReadMultiPointTimeStamped(0, &a1, &a2, &a3)),
    QUOR_CALL("ImpDmmMeasurement::ClearFIFO", IQUORDmmMeasurement_ClearFIFO()),
    QUOR_CALL("ImpDmmThermocouple::Configure", IQUORDmmThermocouple_Configure(1, 2)),
    QUOR_CALL("ImpDmmTrigger::Configure", IQUORDmmTrigger_Configure(1000, 0.5)),
    QUOR_CALL("ImpDmm::Configure", IQUORDmm_Configure(1, 10.0, 0.001)),
    QUOR_CALL("ImpDmmInherentCapabilityUtility::Reset", IIviDriverUtility_Reset()),
    QUOR_CALL("ImpDmmMultiPoint::Configure", IQUORDmmMultiPoint_Configure(1, 2, 1000, 0.5)),
    QUOR_CALL("ImpDmmAC::ConfigureBandwidth", IQUORDmmAC_ConfigureBandwidth(20.0, 300000.0)),
    QUOR_CALL("ImpDmmAdvanced::get_ActualRange", IQUORDmmAdvanced_get_ActualRange(&d)),
    QUOR_CALL("ImpDmmAdvanced::get_ApertureTimeUnits", IQUORDmmAdvanced_get_ApertureTimeUnits(&l)),
    QUOR_CALL("ImpDmmConfiguration::get_Count", IQUORDmmConfiguration_get_Count(&l)),
    QUOR_CALL("ImpDmmConfiguration::get_List", IQUORDmmConfiguration_get_List(&s)),
    QUOR_CALL("ImpDmmConfiguration::Load", IQUORDmmConfiguration_Load(nullptr)),
    QUOR_CALL("ImpDmmConfiguration::Save", IQUORDmmConfiguration_Save(nullptr)),
    QUOR_CALL("ImpDmmConfiguration::Delete", IQUORDmmConfiguration_Delete(nullptr)),
    QUOR_CALL("ImpDmmConfiguration::DeleteAll", IQUORDmmConfiguration_DeleteAll()),
    QUOR_CALL("ImpDmmConfiguration::Exists", IQUORDmmConfiguration_Exists(nullptr, &b)),
    QUOR_CALL("ImpDmmMath::FetchCalculation", IQUORDmmMath_FetchCalculation(1, &d, &d, &d)),
    QUOR_CALL("ImpDmmPlatform::get_InternalTemperature", IQUORDmmPlatform_get_InternalTemperature(&d)),
    QUOR_CALL("ImpDmmPlatform::get_SerialNumber", IQUORDmmPlatform_get_SerialNumber(&s)),
    QUOR_CALL("ImpDmmPlatform::get_State", IQUORDmmPlatform_get_State(&l)),
    QUOR_CALL("ImpDmmCalibration::get_LowFreqACCalBypassK2", IQUORDmmCalibration_get_LowFreqACCalBypassK2(&b)),
    QUOR_CALL("ImpDmmCalibration::put_LowFreqACCalBypassK2", IQUORDmmCalibration_put_LowFreqACCalBypassK2(1)),
    QUOR_CALL("ImpDmmCalibration::ReadDueDate", IQUORDmmCalibration_ReadDueDate(&l, &l, &l)),
    QUOR_CALL("ImpDmmCalibration::ReadDate", IQUORDmmCalibration_ReadDate(&l, &l, &l)),
    QUOR_CALL("ImpDmmCalibration::WriteDate", IQUORDmmCalibration_WriteDate(1, 2, 2027)),
    QUOR_CALL("ImpDmmCalibration::WriteDueDate", IQUORDmmCalibration_WriteDueDate(1, 2, 2028)),
    QUOR_CALL("ImpDmmCalibration::LoadData", IQUORDmmCalibration_LoadData(1)),
    QUOR_CALL("ImpDmmCalibration::ReadData", IQUORDmmCalibration_ReadData(1, 2, 3, 10.0, &d)),
    QUOR_CALL("ImpDmmCalibration::SaveData", IQUORDmmCalibration_SaveData(1)),
    QUOR_CALL("ImpDmmCalibration::WriteData", IQUORDmmCalibration_WriteData(1, 2, 3, 10.0, 1.5)),
};
#undef QUOR_CALL

TEST_P(CallRowTest, ReachesTheOperationOfItsRow) {
    ExpectReachesTheOperationOfItsRow();
}

INSTANTIATE_TEST_SUITE_P(Members, CallRowTest, ::testing::ValuesIn(kCallRows), kCallRowName);

// Only a NaN from a connected DMM is over range; true goes out as -1.
TEST_F(MemberDriverTest, IsOverRangeGivesTheLibrarysAnswer) {
    OpenSimulated();
    VARIANT_BOOL over = VARIANT_FALSE;
    ASSERT_EQ(driver().IQUORDmmMeasurement_IsOverRange(std::numeric_limits<double>::quiet_NaN(), &over), S_OK);
    EXPECT_EQ(over, VARIANT_TRUE);
    ASSERT_EQ(driver().IQUORDmmMeasurement_IsOverRange(1.0, &over), S_OK);
    EXPECT_EQ(over, VARIANT_FALSE);
}

// A name the module does not hold: Exists answers false, GetFunction fails with the library's error and
// leaves its value alone.
TEST_F(MemberDriverTest, MissingConfigurationIsAbsentAndHasNoFunction) {
    OpenSimulated();
    BSTR name = SysAllocString(u"no such configuration");
    VARIANT_BOOL exists = VARIANT_TRUE;
    EXPECT_EQ(driver().IQUORDmmConfiguration_Exists(name, &exists), S_OK);
    EXPECT_EQ(exists, VARIANT_FALSE);
    LONG function = -1;
    EXPECT_LT(driver().IQUORDmmConfiguration_GetFunction(name, &function), 0);
    EXPECT_EQ(function, -1);
    SysFreeString(name);
}

}  // namespace
