// QUORDmm members of the temperature interfaces: Temperature and its RTD, Thermistor and Thermocouple.
#include "driver/quordmm/member_runner.h"
#include "driver/quordmm/quordmm.h"
#include "libquor/libdmm/imp_dmm_temperature.h"

using enum Habit;
using enum Via;

namespace {
// The library's temperature object owns the three transducer objects.
ImpDmmTemperature& TemperatureOf(LibDmm& dmm) {
    // The cast is unchecked, so Temperature has to point to an ImpDmmTemperature; with any other
    // implementation behind it the three accessors below would have undefined behaviour. The
    // downcast is needed because RTD, Thermistor and Thermocouple are reached through
    // ImpDmmTemperature here.
    return static_cast<ImpDmmTemperature&>(*dmm.Temperature);
}
LibDmmRTD& RtdOf(LibDmm& dmm) {
    // Temperature and then RTD are dereferenced while the arguments of RunMember are still being
    // built, so both must be set before a member of the RTD group runs. The same order holds for
    // the two accessors below.
    return *TemperatureOf(dmm).RTD;
}
LibDmmThermistor& ThermistorOf(LibDmm& dmm) {
    return *TemperatureOf(dmm).Thermistor;
}
LibDmmThermocouple& ThermocoupleOf(LibDmm& dmm) {
    return *TemperatureOf(dmm).Thermocouple;
}
}  // namespace

// Both parameters are doubles, so swapping them would still compile: Alpha goes first, then
// Resistance, as in the library's Configure. Beta, Delta and Type are not part of this call and
// have puts of their own below. Configure runs as kCall, while the single properties of this group
// run as kEntry.
HRESULT QUORDmm::IQUORDmmRTD_Configure(double Alpha, double Resistance) {
    return RunMember<kThrown, kCall, &LibDmmRTD::Configure>(*this, RtdOf(*library_), Alpha, Resistance);
}
HRESULT QUORDmm::IQUORDmmRTD_get_Alpha(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::get_Alpha>(*this, RtdOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmRTD_put_Alpha(double val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::put_Alpha>(*this, RtdOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmRTD_get_Resistance(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::get_Resistance>(*this, RtdOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmRTD_put_Resistance(double val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::put_Resistance>(*this, RtdOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmRTD_get_Beta(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::get_Beta>(*this, RtdOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmRTD_put_Beta(double val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::put_Beta>(*this, RtdOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmRTD_get_Delta(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::get_Delta>(*this, RtdOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmRTD_put_Delta(double val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::put_Delta>(*this, RtdOf(*library_), val);
}
// The LONG is handed on as it came, with no range test here, so a value outside the known types is
// for RunMember and the library to answer.
HRESULT QUORDmm::IQUORDmmRTD_get_Type(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::get_Type>(*this, RtdOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmRTD_put_Type(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmRTD::put_Type>(*this, RtdOf(*library_), val);
}

// TransducerType belongs to LibDmmTemperature itself, so this pair passes the library's
// Temperature object directly and does not depend on the downcast in TemperatureOf.
HRESULT QUORDmm::IQUORDmmTemperature_get_TransducerType(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmTemperature::get_TransducerType>(*this, *library_->Temperature, val);
}
HRESULT QUORDmm::IQUORDmmTemperature_put_TransducerType(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmTemperature::put_TransducerType>(*this, *library_->Temperature, val);
}

// This group has no Configure, unlike RTD and Thermocouple: a client that changes several values
// makes one put for each, and a failure part way leaves the later puts to the client. Resistance
// here goes to the thermistor object, not to the RTD property of the same name.
HRESULT QUORDmm::IQUORDmmThermistor_get_Resistance(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmThermistor::get_Resistance>(*this, ThermistorOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermistor_put_Resistance(double val) {
    return RunMember<kThrown, kEntry, &LibDmmThermistor::put_Resistance>(*this, ThermistorOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermistor_get_A(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmThermistor::get_A>(*this, ThermistorOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermistor_put_A(double val) {
    return RunMember<kThrown, kEntry, &LibDmmThermistor::put_A>(*this, ThermistorOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermistor_get_B(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmThermistor::get_B>(*this, ThermistorOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermistor_put_B(double val) {
    return RunMember<kThrown, kEntry, &LibDmmThermistor::put_B>(*this, ThermistorOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermistor_get_C(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmThermistor::get_C>(*this, ThermistorOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermistor_put_C(double val) {
    return RunMember<kThrown, kEntry, &LibDmmThermistor::put_C>(*this, ThermistorOf(*library_), val);
}

// Type and RefJunctionType are both LONG, so a swapped pair would compile unnoticed; keep the
// order of the library's Configure. The fixed junction value is not among the parameters and is
// written through put_FixedRefJunction.
HRESULT QUORDmm::IQUORDmmThermocouple_Configure(LONG Type, LONG RefJunctionType) {
    return RunMember<kThrown, kCall, &LibDmmThermocouple::Configure>(*this, ThermocoupleOf(*library_), Type,
                                                                     RefJunctionType);
}
HRESULT QUORDmm::IQUORDmmThermocouple_get_FixedRefJunction(double* val) {
    return RunMember<kThrown, kEntry, &LibDmmThermocouple::get_FixedRefJunction>(*this, ThermocoupleOf(*library_), val);
}
// The current RefJunctionType is not consulted here, so the order in which a client writes the two
// properties is not enforced by these members.
HRESULT QUORDmm::IQUORDmmThermocouple_put_FixedRefJunction(double val) {
    return RunMember<kThrown, kEntry, &LibDmmThermocouple::put_FixedRefJunction>(*this, ThermocoupleOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermocouple_get_RefJunctionType(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmThermocouple::get_RefJunctionType>(*this, ThermocoupleOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermocouple_put_RefJunctionType(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmThermocouple::put_RefJunctionType>(*this, ThermocoupleOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermocouple_get_Type(LONG* val) {
    return RunMember<kThrown, kEntry, &LibDmmThermocouple::get_Type>(*this, ThermocoupleOf(*library_), val);
}
HRESULT QUORDmm::IQUORDmmThermocouple_put_Type(LONG val) {
    return RunMember<kThrown, kEntry, &LibDmmThermocouple::put_Type>(*this, ThermocoupleOf(*library_), val);
}
