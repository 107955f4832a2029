/*
 * The table here pairs every listed QUORDmm function with a lambda that calls it, the member calls
 * it should lead to with their arguments as text, and the outputs it should leave behind. A runner
 * takes an entry, applies its script change if it has one, passes a session and an Outputs to the
 * lambda, then compares. Expected values follow the position of the member's parameter, so a
 * result stored in the wrong slot differs from the expected one. Helpers start from a default
 * Outputs, so slots a function should leave alone are part of the expectation too.
 */
#include "function_calls.h"

namespace function_calls {

namespace {

using member_double::Call;
using member_double::Script;

// Builds an entry's expected outputs by running the writer on a default Outputs. An entry
// therefore names just the slots its function fills, and the others keep their defaults: a
// function that also wrote to a second slot would no longer match. Entries that expect nothing
// back use a plain Outputs{} for the same reason.
Outputs Delivered(const std::function<void(Outputs&)>& write) {
    Outputs outputs;
    // The writer runs at once, while the table is being built, and isn't kept afterwards.
    write(outputs);
    return outputs;
}

// The member double's array for parameter n: its default five points.
Readings Points(int n) {
    // Starting from a copy of the unset readings keeps the elements after the fifth at their unset
    // values, so the expected array also says where writing must stop.
    Readings readings = kUnsetReadings;
    // The hundreds give the parameter and the units give the index: n = 2 yields 200, 201, 202,
    // 203, 204, and n = 3 yields 300 to 304. Two arrays delivered in swapped order, or one shifted
    // by an element, thus can't look alike. Readings must hold at least five elements, as the
    // index isn't checked.
    for (int i = 0; i < 5; ++i) readings[static_cast<std::size_t>(i)] = 100 * n + i;
    return readings;
}

// A function with two text buffers or one, read back into the outputs.
template <typename Function>
ViStatus WithTexts(Outputs& outputs, Function function) {
    // The buffers live for this one call, so the function under test must not keep their pointers.
    // Both pointers go to the callable even when it needs one; such a lambda leaves its second
    // parameter unnamed, and its entry expects texts[1] to keep its default.
    TextBuffers texts(outputs);
    // The status is held back rather than returned directly, because the texts can be read only
    // after the function has filled the buffers and before the buffers go out of scope.
    const ViStatus status = function(texts.buffers[0].data(), texts.buffers[1].data());
    // This happens whatever the status is, so the outputs also show what a failing call left in
    // its buffers.
    texts.ReadInto(outputs);
    return status;
}

}  // namespace

// Prints every slot, including those still at their defaults, so that a mismatch shows a stray
// write as well as a missing one. It sits in the namespace of Outputs, where argument-dependent
// lookup finds it, and GoogleTest can use it for its failure messages.
std::ostream& operator<<(std::ostream& out, const Outputs& o) {
    out << "reals " << o.reals[0] << " " << o.reals[1] << " " << o.reals[2] << ", longs " << o.longs[0] << " "
        << o.longs[1] << " " << o.longs[2] << ", flag " << o.flag << ", short " << o.shortValue << ", arrays";
    // Arrays are printed whole rather than up to the delivered count, which makes elements written
    // beyond the fifth visible.
    for (const Readings& readings : o.arrays) {
        out << " [";
        for (ViReal64 reading : readings) out << reading << " ";
        out << "]";
    }
    // The quotes make an empty text, or one with spaces at its ends, recognisable in the output.
    return out << ", texts \"" << o.texts[0] << "\" \"" << o.texts[1] << "\"";
}

// Each entry holds, in order, the function's name, the lambda that calls it, the expected member
// calls with their arguments as text, the expected outputs and, where needed, a change to the
// member double's script. Delivered values encode the member's parameter number n, counted from 1:
// a real is n + 0.5, an integer is 10 * n and an array is Points(n). A new entry should keep to
// this, unless its script sets another value.
const std::vector<FunctionCall>& AllFunctionCalls() {
    // As a local static the table is built at the first call and then shared, so a caller that
    // runs during another file's static initialisation still gets it complete. It is const:
    // anything a test changes belongs in its own Outputs or Script.
    static const std::vector<FunctionCall> kCalls = {
        // Inherent functions.
        {"QUORDmm_revision_query",
         [](ViSession vi, Outputs& o) {
             // One function leads to two member calls on different interfaces, each with a single
             // text parameter. The nested lambda captures by reference, which is fine because
             // WithTexts calls it before returning.
             return WithTexts(o, [&](ViChar* a, ViChar* b) { return QUORDmm_revision_query(vi, a, b); });
         },
         {{"IIviComponentIdentity::get_Revision", {"null"}},
          {"IIviDriverIdentity::get_InstrumentFirmwareRevision", {"null"}}},
         Delivered([](Outputs& o) {
             // A delivered text is the member's name without its interface. As the two names
             // differ, exchanging the two buffers would show up here.
             o.texts = {"get_Revision", "get_InstrumentFirmwareRevision"};
         })},
        {"QUORDmm_error_query",
         [](ViSession vi, Outputs& o) {
             // The code goes straight into the outputs through its pointer, while the text takes
             // the detour through the buffer and is copied when the call is over.
             return WithTexts(o, [&](ViChar* a, ViChar*) { return QUORDmm_error_query(vi, &o.longs[0], a); });
         },
         {{"IIviDriverUtility::ErrorQuery", {"-7", "null"}}},
         Delivered([](Outputs& o) {
             // The code is the member's parameter 1, hence 10 * 1 = 10. The text is parameter 2
             // and carries the member's name instead of a number.
             o.longs[0] = 10;
             o.texts[0] = "ErrorQuery";
         })},
        {"QUORDmm_self_test",
         [](ViSession vi, Outputs& o) {
             // The result pointer is to shortValue, not to a slot of longs, since this function
             // reports through a 16-bit integer.
             return WithTexts(o, [&](ViChar* a, ViChar*) { return QUORDmm_self_test(vi, &o.shortValue, a); });
         },
         {{"IIviDriverUtility::SelfTest", {"-7", "null"}}},
         Delivered([](Outputs& o) {
             // Parameter 1 again gives 10, this time in the short slot; longs must stay at their
             // defaults.
             o.shortValue = 10;
             o.texts[0] = "SelfTest";
         })},
        {"QUORDmm_reset",
         [](ViSession vi, Outputs&) { return QUORDmm_reset(vi); },
         {{"IIviDriverUtility::Reset", {}}},
         Outputs{}},
        {"QUORDmm_ResetWithDefaults",
         [](ViSession vi, Outputs&) { return QUORDmm_ResetWithDefaults(vi); },
         {{"IIviDriverUtility::ResetWithDefaults", {}}},
         Outputs{}},
        {"QUORDmm_Disable",
         [](ViSession vi, Outputs&) { return QUORDmm_Disable(vi); },
         {{"IIviDriverUtility::Disable", {}}},
         Outputs{}},
        {"QUORDmm_InvalidateAllAttributes",
         [](ViSession vi, Outputs&) { return QUORDmm_InvalidateAllAttributes(vi); },
         {{"IIviDriverOperation::InvalidateAllAttributes", {}}},
         Outputs{}},
        {"QUORDmm_ClearInterchangeWarnings",
         [](ViSession vi, Outputs&) { return QUORDmm_ClearInterchangeWarnings(vi); },
         {{"IIviDriverOperation::ClearInterchangeWarnings", {}}},
         Outputs{}},
        {"QUORDmm_ResetInterchangeCheck",
         [](ViSession vi, Outputs&) { return QUORDmm_ResetInterchangeCheck(vi); },
         {{"IIviDriverOperation::ResetInterchangeCheck", {}}},
         Outputs{}},
        {"QUORDmm_GetNextInterchangeWarning",
         [](ViSession vi, Outputs& o) {
             return WithTexts(o, [&](ViChar* a, ViChar*) {
                 // The size is an argument of the C function alone: the expected member call lists
                 // just the text parameter. The cast gives kTextSize the signed type that the C
                 // function takes.
                 return QUORDmm_GetNextInterchangeWarning(vi, static_cast<ViInt32>(kTextSize), a);
             });
         },
         {{"IIviDriverOperation::GetNextInterchangeWarning", {"null"}}},
         Delivered([](Outputs& o) { o.texts[0] = "GetNextInterchangeWarning"; })},
        {"QUORDmm_GetNextCoercionRecord",
         [](ViSession vi, Outputs& o) {
             return WithTexts(o, [&](ViChar* a, ViChar*) {
                 // The size has to describe the buffer behind the pointer, so it is kTextSize here
                 // too, and it is again absent from the expected member arguments.
                 return QUORDmm_GetNextCoercionRecord(vi, static_cast<ViInt32>(kTextSize), a);
             });
         },
         {{"IIviDriverOperation::GetNextCoercionRecord", {"null"}}},
         Delivered([](Outputs& o) { o.texts[0] = "GetNextCoercionRecord"; })},

        // Class functions.
        {"QUORDmm_ConfigureMeasurement",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureMeasurement(vi, 1, 10.0, 0.001); },
         {{"IIviDmm::Configure", {"1", "10", "0.001"}}},
         Outputs{}},
        {"QUORDmm_ConfigureACBandwidth",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureACBandwidth(vi, 20.0, 300000.0); },
         {{"IIviDmmAC::ConfigureBandwidth", {"20", "300000"}}},
         Outputs{}},
        {"QUORDmm_ConfigureRTD",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureRTD(vi, 0.00385, 100.0); },
         {{"IIviDmmRTD::Configure", {"0.00385", "100"}}},
         Outputs{}},
        {"QUORDmm_ConfigureThermocouple",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureThermocouple(vi, 7, 1); },
         {{"IIviDmmThermocouple::Configure", {"7", "1"}}},
         Outputs{}},
        {"QUORDmm_ConfigureTrigger",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureTrigger(vi, 2, 0.5); },
         {{"IIviDmmTrigger::Configure", {"2", "0.5"}}},
         Outputs{}},
        {"QUORDmm_ConfigureMultiPoint",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureMultiPoint(vi, 3, 4, 1, 0.25); },
         {{"IIviDmmMultiPoint::Configure", {"3", "4", "1", "0.25"}}},
         Outputs{}},
        {"QUORDmm_Initiate",
         [](ViSession vi, Outputs&) { return QUORDmm_Initiate(vi); },
         {{"IIviDmmMeasurement::Initiate", {}}},
         Outputs{}},
        {"QUORDmm_Abort",
         [](ViSession vi, Outputs&) { return QUORDmm_Abort(vi); },
         {{"IIviDmmMeasurement::Abort", {}}},
         Outputs{}},
        {"QUORDmm_SendSoftwareTrigger",
         [](ViSession vi, Outputs&) { return QUORDmm_SendSoftwareTrigger(vi); },
         {{"IIviDmmMeasurement::SendSoftwareTrigger", {}}},
         Outputs{}},
        {"QUORDmm_Read",
         [](ViSession vi, Outputs& o) { return QUORDmm_Read(vi, 1500, &o.reals[0]); },
         {{"IIviDmmMeasurement::Read", {"1500", "0"}}},
         Delivered([](Outputs& o) { o.reals[0] = 2.5; })},
        {"QUORDmm_Fetch",
         [](ViSession vi, Outputs& o) { return QUORDmm_Fetch(vi, 1500, &o.reals[0]); },
         {{"IIviDmmMeasurement::Fetch", {"1500", "0"}}},
         Delivered([](Outputs& o) { o.reals[0] = 2.5; })},
        {"QUORDmm_ReadMultiPoint",
         [](ViSession vi, Outputs& o) {
             // The C function takes a capacity, a caller's array and a count, whereas the member
             // call is expected with two arguments, the 1500 and an array that starts as null. The
             // capacity must not exceed the size of arrays[0], which the function writes into
             // directly.
             return QUORDmm_ReadMultiPoint(vi, 1500, kArraySize, o.arrays[0].data(), &o.longs[0]);
         },
         {{"IIviDmmMeasurement::ReadMultiPoint", {"1500", "null"}}},
         Delivered([](Outputs& o) {
             // The array is the member's parameter 2, after the 1500, so the expected readings are
             // 200 to 204 followed by unset ones.
             o.arrays[0] = Points(2);
             // The count is the number of points delivered, not the capacity that was passed in,
             // and so doesn't follow the 10 * n rule.
             o.longs[0] = 5;
         })},
        {"QUORDmm_FetchMultiPoint",
         [](ViSession vi, Outputs& o) {
             // Takes the same arguments as the read entry above and expects the same data, so the
             // expected member name is what tells fetching from reading.
             return QUORDmm_FetchMultiPoint(vi, 1500, kArraySize, o.arrays[0].data(), &o.longs[0]);
         },
         {{"IIviDmmMeasurement::FetchMultiPoint", {"1500", "null"}}},
         Delivered([](Outputs& o) {
             o.arrays[0] = Points(2);
             o.longs[0] = 5;
         })},
        {"QUORDmm_IsOverRange",
         [](ViSession vi, Outputs& o) { return QUORDmm_IsOverRange(vi, 12.5, &o.flag); },
         {{"IIviDmmMeasurement::IsOverRange", {"12.5", "0"}}},
         Delivered([](Outputs& o) { o.flag = VI_TRUE; })},

        // Class-extension functions.
        {"QUORDmm_ConfigureFrequencyVoltageRange",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureFrequencyVoltageRange(vi, 10.0); },
         {{"IQUORDmmFrequency::put_VoltageRange", {"10"}}},
         Outputs{}},
        {"QUORDmm_ConfigureTransducerType",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureTransducerType(vi, 3); },
         {{"IQUORDmmTemperature::put_TransducerType", {"3"}}},
         Outputs{}},
        {"QUORDmm_ConfigureFixedRefJunction",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureFixedRefJunction(vi, 23.5); },
         {{"IQUORDmmThermocouple::put_FixedRefJunction", {"23.5"}}},
         Outputs{}},
        {"QUORDmm_ConfigureThermistor",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureThermistor(vi, 5000.0); },
         {{"IQUORDmmThermistor::put_Resistance", {"5000"}}},
         Outputs{}},
        {"QUORDmm_ConfigureTriggerSlope",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureTriggerSlope(vi, 1); },
         {{"IQUORDmmTrigger::put_Slope", {"1"}}},
         Outputs{}},
        {"QUORDmm_GetApertureTimeInfo",
         [](ViSession vi, Outputs& o) { return QUORDmm_GetApertureTimeInfo(vi, &o.reals[0], &o.longs[0]); },
         {{"IQUORDmmAdvanced::get_ApertureTime", {"-7"}}, {"IQUORDmmAdvanced::get_ApertureTimeUnits", {"0"}}},
         Delivered([](Outputs& o) {
             // Each getter has one parameter, and numbering starts again for each member call, so
             // the time is 1 + 0.5 = 1.5.
             o.reals[0] = 1.5;
             // By the numbering rule the units would be 10. The script below sets this getter's
             // value to 1, keyed by its full member name, so 1 is expected; the two values must be
             // changed together.
             o.longs[0] = 1;
         }),
         [](Script& s) { s.longs["IQUORDmmAdvanced::get_ApertureTimeUnits"] = 1; }},
        {"QUORDmm_GetAutoRangeValue",
         [](ViSession vi, Outputs& o) { return QUORDmm_GetAutoRangeValue(vi, &o.reals[0]); },
         {{"IQUORDmmAdvanced::get_ActualRange", {"-7"}}},
         Delivered([](Outputs& o) { o.reals[0] = 1.5; })},
        {"QUORDmm_ConfigureAutoZeroMode",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureAutoZeroMode(vi, 2); },
         {{"IQUORDmmAdvanced::put_AutoZero", {"2"}}},
         Outputs{}},
        {"QUORDmm_ConfigurePowerLineFrequency",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigurePowerLineFrequency(vi, 50.0); },
         {{"IQUORDmmAdvanced::put_PowerlineFrequency", {"50"}}},
         Outputs{}},
        {"QUORDmm_ConfigureMeasCompleteDest",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureMeasCompleteDest(vi, -1); },
         {{"IQUORDmmMultiPoint::put_MeasurementComplete", {"-1"}}},
         Outputs{}},

        // Driver-specific functions.
        {"QUORDmm_Configure",
         [](ViSession vi, Outputs&) { return QUORDmm_Configure(vi, 101, 100.0, 0.01); },
         {{"IQUORDmm::Configure", {"101", "100", "0.01"}}},
         Outputs{}},
        {"QUORDmm_ConfigureBandwidth",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureBandwidth(vi, 20.0, 300000.0); },
         {{"IQUORDmmAC::ConfigureBandwidth", {"20", "300000"}}},
         Outputs{}},
        {"QUORDmm_ConfigureRTDEx",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureRTDEx(vi, 0.00392, 1000.0); },
         {{"IQUORDmmRTD::Configure", {"0.00392", "1000"}}},
         Outputs{}},
        {"QUORDmm_ConfigureThermocoupleEx",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureThermocoupleEx(vi, 13, 2); },
         {{"IQUORDmmThermocouple::Configure", {"13", "2"}}},
         Outputs{}},
        {"QUORDmm_ConfigureTriggerEx",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureTriggerEx(vi, 1003, 0.125); },
         {{"IQUORDmmTrigger::Configure", {"1003", "0.125"}}},
         Outputs{}},
        {"QUORDmm_ConfigureMultipointEx",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigureMultipointEx(vi, 2, 8, 1005, 0.5); },
         {{"IQUORDmmMultiPoint::Configure", {"2", "8", "1005", "0.5"}}},
         Outputs{}},
        {"QUORDmm_InitiateEx",
         [](ViSession vi, Outputs&) { return QUORDmm_InitiateEx(vi); },
         {{"IQUORDmmMeasurement::Initiate", {}}},
         Outputs{}},
        {"QUORDmm_AbortEx",
         [](ViSession vi, Outputs&) { return QUORDmm_AbortEx(vi); },
         {{"IQUORDmmMeasurement::Abort", {}}},
         Outputs{}},
        {"QUORDmm_SendSoftwareTriggerEx",
         [](ViSession vi, Outputs&) { return QUORDmm_SendSoftwareTriggerEx(vi); },
         {{"IQUORDmmMeasurement::SendSoftwareTrigger", {}}},
         Outputs{}},
        {"QUORDmm_MeasurementClearFIFO",
         [](ViSession vi, Outputs&) { return QUORDmm_MeasurementClearFIFO(vi); },
         {{"IQUORDmmMeasurement::ClearFIFO", {}}},
         Outputs{}},
        {"QUORDmm_ReadEx",
         [](ViSession vi, Outputs& o) { return QUORDmm_ReadEx(vi, 250, &o.reals[0]); },
         {{"IQUORDmmMeasurement::Read", {"250", "0"}}},
         Delivered([](Outputs& o) { o.reals[0] = 2.5; })},
        {"QUORDmm_FetchEx",
         [](ViSession vi, Outputs& o) { return QUORDmm_FetchEx(vi, 250, &o.reals[0]); },
         {{"IQUORDmmMeasurement::Fetch", {"250", "0"}}},
         Delivered([](Outputs& o) { o.reals[0] = 2.5; })},
        {"QUORDmm_ReadMultiPointEx",
         [](ViSession vi, Outputs& o) {
             // The timeout-position argument is 250 here and 1500 in the class version, which
             // together with the interface name keeps the two entries apart.
             return QUORDmm_ReadMultiPointEx(vi, 250, kArraySize, o.arrays[0].data(), &o.longs[0]);
         },
         {{"IQUORDmmMeasurement::ReadMultiPoint", {"250", "null"}}},
         Delivered([](Outputs& o) {
             o.arrays[0] = Points(2);
             // Five again, the number of points that Points fills; changing the length there means
             // changing each count in this table.
             o.longs[0] = 5;
         })},
        {"QUORDmm_FetchMultiPointEx",
         [](ViSession vi, Outputs& o) {
             return QUORDmm_FetchMultiPointEx(vi, 250, kArraySize, o.arrays[0].data(), &o.longs[0]);
         },
         {{"IQUORDmmMeasurement::FetchMultiPoint", {"250", "null"}}},
         Delivered([](Outputs& o) {
             o.arrays[0] = Points(2);
             o.longs[0] = 5;
         })},
        {"QUORDmm_IsOverRangeEx",
         [](ViSession vi, Outputs& o) { return QUORDmm_IsOverRangeEx(vi, 3.5, &o.flag); },
         {{"IQUORDmmMeasurement::IsOverRange", {"3.5", "0"}}},
         Delivered([](Outputs& o) { o.flag = VI_TRUE; })},
        {"QUORDmm_MeasurementReadTimeStamped",
         [](ViSession vi, Outputs& o) {
             // Three separate pointers into reals, in the order of the member's parameters 2 to 4.
             return QUORDmm_MeasurementReadTimeStamped(vi, 100, &o.reals[0], &o.reals[1], &o.reals[2]);
         },
         {{"IQUORDmmMeasurement::ReadTimeStamped", {"100", "0", "0", "0"}}},
         Delivered([](Outputs& o) {
             // With the 100 as parameter 1, the three results are parameters 2, 3 and 4: 2.5, 3.5
             // and 4.5. Being distinct, they reveal any exchange among the three pointers.
             o.reals = {2.5, 3.5, 4.5};
         })},
        {"QUORDmm_MeasurementFetchTimeStamped",
         [](ViSession vi, Outputs& o) {
             return QUORDmm_MeasurementFetchTimeStamped(vi, 100, &o.reals[0], &o.reals[1], &o.reals[2]);
         },
         {{"IQUORDmmMeasurement::FetchTimeStamped", {"100", "0", "0", "0"}}},
         Delivered([](Outputs& o) {
             o.reals = {2.5, 3.5, 4.5};
         })},
        {"QUORDmm_MeasurementReadMutliPointTimeStamped",
         [](ViSession vi, Outputs& o) {
             // Each array brings its own capacity and count, so the C function takes nine
             // arguments after the session and its 100, while the member call is expected with
             // just four in all: the 100 and three arrays.
             return QUORDmm_MeasurementReadMutliPointTimeStamped(vi, 100, kArraySize, o.arrays[0].data(), &o.longs[0],
                                                                 kArraySize, o.arrays[1].data(), &o.longs[1],
                                                                 kArraySize, o.arrays[2].data(), &o.longs[2]);
         },
         {{"IQUORDmmMeasurement::ReadMultiPointTimeStamped", {"100", "null", "null", "null"}}},
         Delivered([](Outputs& o) {
             // Parameters 2, 3 and 4 give arrays starting at 200, 300 and 400, so each must reach
             // its own slot.
             o.arrays = {Points(2), Points(3), Points(4)};
             // The three counts are equal, so they confirm that each one is written but can't show
             // two of them exchanged; the arrays do that job for the data.
             o.longs = {5, 5, 5};
         })},
        {"QUORDmm_MeasurementFetchMultiPointTimeStamped",
         [](ViSession vi, Outputs& o) {
             // The array and count with the same index belong together, and each array has a
             // capacity of its own just before it.
             return QUORDmm_MeasurementFetchMultiPointTimeStamped(vi, 100, kArraySize, o.arrays[0].data(), &o.longs[0],
                                                                  kArraySize, o.arrays[1].data(), &o.longs[1],
                                                                  kArraySize, o.arrays[2].data(), &o.longs[2]);
         },
         {{"IQUORDmmMeasurement::FetchMultiPointTimeStamped", {"100", "null", "null", "null"}}},
         Delivered([](Outputs& o) {
             o.arrays = {Points(2), Points(3), Points(4)};
             o.longs = {5, 5, 5};
         })},
        {"QUORDmm_ConfigurationLoad",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigurationLoad(vi, "bench"); },
         {{"IQUORDmmConfiguration::Load", {"bench"}}},
         Outputs{}},
        {"QUORDmm_ConfigurationSave",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigurationSave(vi, "bench"); },
         {{"IQUORDmmConfiguration::Save", {"bench"}}},
         Outputs{}},
        {"QUORDmm_ConfigurationDelete",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigurationDelete(vi, "bench"); },
         {{"IQUORDmmConfiguration::Delete", {"bench"}}},
         Outputs{}},
        {"QUORDmm_ConfigurationDeleteAll",
         [](ViSession vi, Outputs&) { return QUORDmm_ConfigurationDeleteAll(vi); },
         {{"IQUORDmmConfiguration::DeleteAll", {}}},
         Outputs{}},
        {"QUORDmm_ConfigurationGetFunction",
         [](ViSession vi, Outputs& o) { return QUORDmm_ConfigurationGetFunction(vi, "bench", &o.longs[0]); },
         {{"IQUORDmmConfiguration::GetFunction", {"bench", "0"}}},
         Delivered([](Outputs& o) { o.longs[0] = 20; })},
        {"QUORDmm_ConfigurationExists",
         [](ViSession vi, Outputs& o) { return QUORDmm_ConfigurationExists(vi, "bench", &o.flag); },
         {{"IQUORDmmConfiguration::Exists", {"bench", "0"}}},
         Delivered([](Outputs& o) { o.flag = VI_TRUE; })},
        {"QUORDmm_LoadCalibrationData",
         [](ViSession vi, Outputs&) { return QUORDmm_LoadCalibrationData(vi, 2); },
         {{"IQUORDmmCalibration::LoadData", {"2"}}},
         Outputs{}},
        {"QUORDmm_SaveCalibrationData",
         [](ViSession vi, Outputs&) { return QUORDmm_SaveCalibrationData(vi, 3); },
         {{"IQUORDmmCalibration::SaveData", {"3"}}},
         Outputs{}},
        {"QUORDmm_ReadCalibrationData",
         [](ViSession vi, Outputs& o) { return QUORDmm_ReadCalibrationData(vi, 1, 2, 1000, 10.0, &o.reals[0]); },
         {{"IQUORDmmCalibration::ReadData", {"1", "2", "1000", "10", "0"}}},
         Delivered([](Outputs& o) { o.reals[0] = 5.5; })},
        {"QUORDmm_WriteCalibrationData",
         [](ViSession vi, Outputs&) { return QUORDmm_WriteCalibrationData(vi, 1, 2, 1000, 10.0, 0.75); },
         {{"IQUORDmmCalibration::WriteData", {"1", "2", "1000", "10", "0.75"}}},
         Outputs{}},
        {"QUORDmm_ReadDate",
         [](ViSession vi, Outputs& o) { return QUORDmm_ReadDate(vi, &o.longs[0], &o.longs[1], &o.longs[2]); },
         {{"IQUORDmmCalibration::ReadDate", {"0", "0", "0"}}},
         Delivered([](Outputs& o) {
             // Parameters 1 to 3 give 10, 20 and 30. They mark positions and needn't form a real
             // calendar date; what matters is that the three pointers arrive in order.
             o.longs = {10, 20, 30};
         })},
        {"QUORDmm_ReadDueDate",
         [](ViSession vi, Outputs& o) { return QUORDmm_ReadDueDate(vi, &o.longs[0], &o.longs[1], &o.longs[2]); },
         {{"IQUORDmmCalibration::ReadDueDate", {"0", "0", "0"}}},
         Delivered([](Outputs& o) {
             // These are the same values as for ReadDate, because the parameters have the same
             // positions. A mix-up of the two functions would show in the expected member name,
             // not in the outputs.
             o.longs = {10, 20, 30};
         })},
        {"QUORDmm_WriteDate",
         [](ViSession vi, Outputs&) { return QUORDmm_WriteDate(vi, 24, 12, 2024); },
         {{"IQUORDmmCalibration::WriteDate", {"24", "12", "2024"}}},
         Outputs{}},
        {"QUORDmm_WriteDueDate",
         [](ViSession vi, Outputs&) { return QUORDmm_WriteDueDate(vi, 1, 6, 2025); },
         {{"IQUORDmmCalibration::WriteDueDate", {"1", "6", "2025"}}},
         Outputs{}},
        {"QUORDmm_FetchCalculation",
         [](ViSession vi,
            Outputs& o) { return QUORDmm_FetchCalculation(vi, 2, &o.reals[0], &o.reals[1], &o.reals[2]); },
         {{"IQUORDmmMath::FetchCalculation", {"2", "0", "0", "0"}}},
         Delivered([](Outputs& o) {
             // The 2 passed in takes parameter 1, so the results start at parameter 2 with 2.5.
             // That input and the numbering are unrelated: another input would leave these values
             // as they are.
             o.reals = {2.5, 3.5, 4.5};
         })},
        {"QUORDmm_PlatformOpenLogFile",
         [](ViSession vi, Outputs&) { return QUORDmm_PlatformOpenLogFile(vi, "run.log", "a"); },
         {{"IQUORDmmPlatform::OpenLogFile", {"run.log", "a"}}},
         Outputs{}},
        {"QUORDmm_PlatformCloseLogFile",
         [](ViSession vi, Outputs&) { return QUORDmm_PlatformCloseLogFile(vi); },
         {{"IQUORDmmPlatform::CloseLogFile", {}}},
         Outputs{}},
    };
    // Callers get a reference to the one shared table, which lasts until static objects are
    // destroyed at exit, so references to its entries may be kept by tests.
    return kCalls;
}

}  // namespace function_calls
