// Temperature measurement: which transducer is in use and, owned by the temperature object, the settings of
// each kind (RTD, thermistor, thermocouple).
#pragma once

#include <cstdint>
#include <memory>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/session/driver_session.h"

class ImpDmmRTD : public LibDmmRTD {
public:
    // Equals the start value of type_, so a fresh object holds type 1000 before anything is put.
    static constexpr int32_t kDefaultType = 1000;  // PT100

    ImpDmmRTD(DriverSession& session, ImpDmmState& state);

    // Both parameters are doubles, alpha first, so swapped arguments compile. The RTD type is not
    // among them and has its own setter.
    int32_t Configure(double alpha, double resistance) override;
    int32_t get_Alpha(double* val) override;
    int32_t put_Alpha(double val) override;
    int32_t get_Beta(double* val) override;
    int32_t put_Beta(double val) override;
    int32_t get_Delta(double* val) override;
    int32_t put_Delta(double val) override;
    int32_t get_Type(int32_t* val) override;
    int32_t put_Type(int32_t val) override;
    int32_t get_Resistance(double* val) override;
    int32_t put_Resistance(double val) override;

    // The five entries mirror the getter and setter pairs above. They are declared before link_,
    // so they are constructed before it and destroyed after it; nothing may read or write through
    // an entry while the object is still being constructed.
    PropertyEntry<LibDmmRTD, double> Alpha;
    PropertyEntry<LibDmmRTD, double> Beta;
    PropertyEntry<LibDmmRTD, double> Delta;
    PropertyEntry<LibDmmRTD, int32_t> Type;
    PropertyEntry<LibDmmRTD, double> Resistance;

private:
    DmmLink link_;
    // These fields are independent start values: a new object has type 1000 with alpha, beta,
    // delta and resistance all at 0.0. The type does not fill in the numbers that go with it.
    double alpha_ = 0.0;
    double beta_ = 0.0;
    double delta_ = 0.0;
    int32_t type_ = kDefaultType;
    double resistance_ = 0.0;
};

class ImpDmmThermistor : public LibDmmThermistor {
public:
    // A 10 kilo-ohm thermistor and its Steinhart-Hart coefficients.
    static constexpr double kDefaultResistance = 10000.0;
    // The three coefficients belong together and to the 10000 ohm default. In 1/T = A + B ln R + C
    // (ln R)^3 with ln 10000 = 9.21034 the terms are 0.00112690, 0.00215966 and 0.00006745, in sum
    // 0.00335402, so T is 298.15 K or 25 degrees Celsius. Changing one of the four alone moves
    // that point.
    static constexpr double kDefaultA = 0.00112690358855999;
    static constexpr double kDefaultB = 0.000234482116909683;
    static constexpr double kDefaultC = 8.63321829419769e-08;

    ImpDmmThermistor(DriverSession& session, ImpDmmState& state);

    int32_t get_Resistance(double* val) override;
    int32_t put_Resistance(double val) override;
    int32_t get_A(double* val) override;
    int32_t put_A(double val) override;
    int32_t get_B(double* val) override;
    int32_t put_B(double val) override;
    int32_t get_C(double* val) override;
    int32_t put_C(double val) override;

    PropertyEntry<LibDmmThermistor, double> Resistance;
    PropertyEntry<LibDmmThermistor, double> A;
    PropertyEntry<LibDmmThermistor, double> B;
    PropertyEntry<LibDmmThermistor, double> C;

private:
    DmmLink link_;
    // Starts as a complete set, unlike the RTD's zeros, so the four fields describe one sensor
    // from construction on.
    double resistance_ = kDefaultResistance;
    double a_ = kDefaultA;
    double b_ = kDefaultB;
    double c_ = kDefaultC;
};

class ImpDmmThermocouple : public LibDmmThermocouple {
public:
    static constexpr double kDefaultFixedRefJunction = 30.0;  // degrees Celsius
    static constexpr int32_t kDefaultRefJunctionType = 1;     // Internal
    static constexpr int32_t kDefaultType = 1;                // B

    ImpDmmThermocouple(DriverSession& session, ImpDmmState& state);

    // Takes no fixed junction temperature, which has a setter of its own. Both parameters are
    // int32_t, so swapping them compiles.
    int32_t Configure(int32_t type, int32_t refJunctionType) override;
    int32_t get_FixedRefJunction(double* val) override;
    int32_t put_FixedRefJunction(double val) override;
    int32_t get_RefJunctionType(int32_t* val) override;
    int32_t put_RefJunctionType(int32_t val) override;
    int32_t get_Type(int32_t* val) override;
    int32_t put_Type(int32_t val) override;

    PropertyEntry<LibDmmThermocouple, double> FixedRefJunction;
    PropertyEntry<LibDmmThermocouple, int32_t> RefJunctionType;
    PropertyEntry<LibDmmThermocouple, int32_t> Type;

private:
    DmmLink link_;
    // Kept apart from refJunctionType_: the start state is 30.0 degrees together with the internal
    // junction.
    double fixedRefJunction_ = kDefaultFixedRefJunction;
    int32_t refJunctionType_ = kDefaultRefJunctionType;
    int32_t type_ = kDefaultType;
};

class ImpDmmTemperature : public LibDmmTemperature {
public:
    static constexpr int32_t kDefaultTransducerType = 4;  // 4-wire RTD

    // Creates the RTD, thermistor and thermocouple objects, in this order.
    ImpDmmTemperature(DriverSession& session, ImpDmmState& state);

    int32_t get_TransducerType(int32_t* val) override;
    int32_t put_TransducerType(int32_t val) override;

    // The module's reference-junction flag; not cached, and read only after its request went out. In
    // simulation the getter gives back the caller's own value.
    int32_t get_IsReferenceJunction(bool* value);
    // Neither operation of this pair is declared in LibDmmTemperature, so a caller needs the
    // ImpDmmTemperature type to reach them, and the flag has no property entry below.
    int32_t put_IsReferenceJunction(bool value);

    // Owned; the driver reaches the transducer settings through them.
    std::unique_ptr<ImpDmmRTD> RTD;
    // The three owning pointers make the temperature object impossible to copy. They are destroyed
    // in reverse order of declaration, so a plain pointer taken from one of them must not outlive
    // this object.
    std::unique_ptr<ImpDmmThermistor> Thermistor;
    std::unique_ptr<ImpDmmThermocouple> Thermocouple;

    PropertyEntry<LibDmmTemperature, int32_t> TransducerType;

private:
    DmmLink link_;
    int32_t transducerType_ = kDefaultTransducerType;
};
