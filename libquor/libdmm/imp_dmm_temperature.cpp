/*
 * Gives access to the DMM's temperature settings: the transducer type and the parameters of RTD,
 * thermistor and thermocouple. Most accessors are one call to link_.Get or link_.Put, which
 * receives a setting's constant, the field that caches it and the caller's value. The Configure
 * methods set several values by calling the same setters, so a value takes one path whether it is
 * set alone or in a group. IsReferenceJunction stands apart: it has no cache field here and goes
 * through a pair of get and set commands. ImpDmmTemperature creates the three sensor objects on
 * its own session and state.
 */
#include "libquor/libdmm/imp_dmm_temperature.h"

namespace {

// Each constant ties one setting to the value type its accessors and cache field use. The second
// argument does not follow from that type: kRtdType is an integer and names Output::kAlways, while
// kRefJunctionType, kThermocoupleType and kTransducerType leave it at the default.
constexpr CachedSetting<double> kRtdAlpha{DmmSetting::kRtdAlpha, Output::kAlways};
constexpr CachedSetting<double> kRtdBeta{DmmSetting::kRtdBeta, Output::kAlways};
constexpr CachedSetting<double> kRtdDelta{DmmSetting::kRtdDelta, Output::kAlways};
constexpr CachedSetting<int32_t> kRtdType{DmmSetting::kRtdType, Output::kAlways};
constexpr CachedSetting<double> kRtdResistance{DmmSetting::kRtdResistance, Output::kAlways};

// A separate setting from kRtdResistance, with its own cache field, although both appear as a
// property called Resistance.
constexpr CachedSetting<double> kThermistorResistance{DmmSetting::kThermistorResistance, Output::kAlways};
constexpr CachedSetting<double> kThermistorA{DmmSetting::kThermistorA, Output::kAlways};
constexpr CachedSetting<double> kThermistorB{DmmSetting::kThermistorB, Output::kAlways};
constexpr CachedSetting<double> kThermistorC{DmmSetting::kThermistorC, Output::kAlways};

constexpr CachedSetting<double> kFixedRefJunction{DmmSetting::kFixedRefJunction, Output::kAlways};
constexpr CachedSetting<int32_t> kRefJunctionType{DmmSetting::kRefJunctionType};
constexpr CachedSetting<int32_t> kThermocoupleType{DmmSetting::kThermocoupleType};

constexpr CachedSetting<int32_t> kTransducerType{DmmSetting::kTransducerType};

// Both commands are derived from the same setting row, so the getter and the setter cannot drift
// apart to different settings.
constexpr CommandRow kGetIsReferenceJunction = GetCommand(SettingRow(DmmSetting::kIsReferenceJunction));
constexpr CommandRow kSetIsReferenceJunction = SetCommand(SettingRow(DmmSetting::kIsReferenceJunction));

// Configure of the RTD puts these back.
constexpr double kConfiguredBeta = 0.0;
constexpr double kConfiguredDelta = 0.0;

}  // namespace

// The accessors are named through LibDmmRTD, so this has to convert to that class. As in the scan
// controller, link_ is initialised after the properties, which therefore must not be read or
// written while they are being bound.
ImpDmmRTD::ImpDmmRTD(DriverSession& session, ImpDmmState& state)
    : Alpha(ReadWriteProperty<&LibDmmRTD::get_Alpha, &LibDmmRTD::put_Alpha>(this)),
      Beta(ReadWriteProperty<&LibDmmRTD::get_Beta, &LibDmmRTD::put_Beta>(this)),
      Delta(ReadWriteProperty<&LibDmmRTD::get_Delta, &LibDmmRTD::put_Delta>(this)),
      Type(ReadWriteProperty<&LibDmmRTD::get_Type, &LibDmmRTD::put_Type>(this)),
      Resistance(ReadWriteProperty<&LibDmmRTD::get_Resistance, &LibDmmRTD::put_Resistance>(this)),
      link_(session, state, "ImpDmmRTD") {}

// The setters are passed as lambdas, so none of them runs while the arguments are being built;
// link_.Configure gets them in the order alpha, beta, delta, resistance. Configure(0.00385, 100.0)
// thus also asks for beta and delta of 0.0, replacing values set before. Type is not among the
// steps and has to be set through put_Type.
int32_t ImpDmmRTD::Configure(double alpha, double resistance) {
    return link_.Configure(
        "Configure", {link_.FormatValue("Alpha", alpha), link_.FormatValue("Resistance", resistance)},
        [&] { return put_Alpha(alpha); }, [&] { return put_Beta(kConfiguredBeta); },
        [&] { return put_Delta(kConfiguredDelta); }, [&] { return put_Resistance(resistance); });
}

int32_t ImpDmmRTD::get_Alpha(double* val) {
    return link_.Get(kRtdAlpha, alpha_, val);
}
int32_t ImpDmmRTD::put_Alpha(double val) {
    return link_.Put(kRtdAlpha, alpha_, val);
}
int32_t ImpDmmRTD::get_Beta(double* val) {
    return link_.Get(kRtdBeta, beta_, val);
}
int32_t ImpDmmRTD::put_Beta(double val) {
    return link_.Put(kRtdBeta, beta_, val);
}
int32_t ImpDmmRTD::get_Delta(double* val) {
    return link_.Get(kRtdDelta, delta_, val);
}
int32_t ImpDmmRTD::put_Delta(double val) {
    return link_.Put(kRtdDelta, delta_, val);
}
// RTD and thermocouple both have a property called Type, but this one works on kRtdType and a
// cache field of its own; setting one does not change the other.
int32_t ImpDmmRTD::get_Type(int32_t* val) {
    return link_.Get(kRtdType, type_, val);
}
int32_t ImpDmmRTD::put_Type(int32_t val) {
    return link_.Put(kRtdType, type_, val);
}
int32_t ImpDmmRTD::get_Resistance(double* val) {
    return link_.Get(kRtdResistance, resistance_, val);
}
int32_t ImpDmmRTD::put_Resistance(double val) {
    return link_.Put(kRtdResistance, resistance_, val);
}

ImpDmmThermistor::ImpDmmThermistor(DriverSession& session, ImpDmmState& state)
    : Resistance(ReadWriteProperty<&LibDmmThermistor::get_Resistance, &LibDmmThermistor::put_Resistance>(this)),
      A(ReadWriteProperty<&LibDmmThermistor::get_A, &LibDmmThermistor::put_A>(this)),
      B(ReadWriteProperty<&LibDmmThermistor::get_B, &LibDmmThermistor::put_B>(this)),
      C(ReadWriteProperty<&LibDmmThermistor::get_C, &LibDmmThermistor::put_C>(this)),
      link_(session, state, "ImpDmmThermistor") {}

// The thermistor has no Configure, so its four values are set one at a time, each with its own
// call and its own result code.
int32_t ImpDmmThermistor::get_Resistance(double* val) {
    return link_.Get(kThermistorResistance, resistance_, val);
}
int32_t ImpDmmThermistor::put_Resistance(double val) {
    return link_.Put(kThermistorResistance, resistance_, val);
}
int32_t ImpDmmThermistor::get_A(double* val) {
    return link_.Get(kThermistorA, a_, val);
}
int32_t ImpDmmThermistor::put_A(double val) {
    return link_.Put(kThermistorA, a_, val);
}
int32_t ImpDmmThermistor::get_B(double* val) {
    return link_.Get(kThermistorB, b_, val);
}
int32_t ImpDmmThermistor::put_B(double val) {
    return link_.Put(kThermistorB, b_, val);
}
int32_t ImpDmmThermistor::get_C(double* val) {
    return link_.Get(kThermistorC, c_, val);
}
int32_t ImpDmmThermistor::put_C(double val) {
    return link_.Put(kThermistorC, c_, val);
}

ImpDmmThermocouple::ImpDmmThermocouple(DriverSession& session, ImpDmmState& state)
    : FixedRefJunction(
          ReadWriteProperty<&LibDmmThermocouple::get_FixedRefJunction, &LibDmmThermocouple::put_FixedRefJunction>(
              this)),
      RefJunctionType(
          ReadWriteProperty<&LibDmmThermocouple::get_RefJunctionType, &LibDmmThermocouple::put_RefJunctionType>(this)),
      Type(ReadWriteProperty<&LibDmmThermocouple::get_Type, &LibDmmThermocouple::put_Type>(this)),
      link_(session, state, "ImpDmmThermocouple") {}

// Hands over the type first and the reference junction type second. FixedRefJunction is not part
// of it, so a caller that needs a particular fixed value sets it with put_FixedRefJunction.
int32_t ImpDmmThermocouple::Configure(int32_t type, int32_t refJunctionType) {
    return link_.Configure(
        "Configure", {link_.FormatValue("Type", type), link_.FormatValue("RefJunctionType", refJunctionType)},
        [&] { return put_Type(type); }, [&] { return put_RefJunctionType(refJunctionType); });
}

int32_t ImpDmmThermocouple::get_FixedRefJunction(double* val) {
    return link_.Get(kFixedRefJunction, fixedRefJunction_, val);
}
int32_t ImpDmmThermocouple::put_FixedRefJunction(double val) {
    return link_.Put(kFixedRefJunction, fixedRefJunction_, val);
}
int32_t ImpDmmThermocouple::get_RefJunctionType(int32_t* val) {
    return link_.Get(kRefJunctionType, refJunctionType_, val);
}
int32_t ImpDmmThermocouple::put_RefJunctionType(int32_t val) {
    return link_.Put(kRefJunctionType, refJunctionType_, val);
}
int32_t ImpDmmThermocouple::get_Type(int32_t* val) {
    return link_.Get(kThermocoupleType, type_, val);
}
int32_t ImpDmmThermocouple::put_Type(int32_t val) {
    return link_.Put(kThermocoupleType, type_, val);
}

ImpDmmTemperature::ImpDmmTemperature(DriverSession& session, ImpDmmState& state)
    : TransducerType(
          ReadWriteProperty<&LibDmmTemperature::get_TransducerType, &LibDmmTemperature::put_TransducerType>(this)),
      link_(session, state, "ImpDmmTemperature") {
    // The sensor objects get the same state as this one, so they work on one shared connection,
    // but each has its own link_ and its own cache fields.
    RTD = std::make_unique<ImpDmmRTD>(session, state);
    Thermistor = std::make_unique<ImpDmmThermistor>(session, state);
    Thermocouple = std::make_unique<ImpDmmThermocouple>(session, state);
}

int32_t ImpDmmTemperature::get_TransducerType(int32_t* val) {
    return link_.Get(kTransducerType, transducerType_, val);
}
int32_t ImpDmmTemperature::put_TransducerType(int32_t val) {
    return link_.Put(kTransducerType, transducerType_, val);
}

// Sends the request and reads the reply as two steps. If sending fails, its error is returned and
// no reply is awaited; after a mere warning the reply is still read, and its code becomes the
// result.
int32_t ImpDmmTemperature::get_IsReferenceJunction(bool* value) {
    return link_.Query(kGetIsReferenceJunction.name, value, [&](bool& out) {
        const int32_t sent = link_.Send(kGetIsReferenceJunction, DmmLink::Request());
        return is_error_status(sent) ? sent : link_.ReceiveBoolReply(kGetIsReferenceJunction, out);
    });
}

int32_t ImpDmmTemperature::put_IsReferenceJunction(bool value) {
    return link_.Run([&]() -> int32_t {
        // Traced before the connection check, so a call without a connection shows up in the trace
        // too, with the value it was given.
        link_.Trace("put_", kSetIsReferenceJunction.name, {link_.FormatValue("val", value)});
        if (const int32_t connected = link_.state().CheckConnected(); connected < 0) return connected;
        // The value goes straight to the module and is not stored here, so a later read has to ask
        // the module for it.
        return link_.ExchangeIfSent(kSetIsReferenceJunction, DmmLink::Request(value));
    });
}
