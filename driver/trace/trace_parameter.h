// One parameter of a traced COM call: its name, direction and value. An In value is copied when the record is
// made; Out and InOut values are held by reference to the caller's variable and read when the record is
// written, so the trace shows what the caller passed and what the implementation left.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

class CTraceFile;

class CTraceParameter {
public:
    enum Direction : int32_t { kIn = 0, kOut = 1, kInOut = 2 };

    // One constructor per parameter type and direction; the wrappers make every record with one of these.
    // The current value that the Out and InOut forms take is what the reference points to now; it is read
    // again through the reference when written. Memory exhaustion raises E_OUTOFMEMORY.
    static CTraceParameter* InBstr(std::string name, BSTR value);  // copies the text; null stays null
    static CTraceParameter* OutBstr(std::string name, BSTR* value, BSTR current);
    static CTraceParameter* InDouble(std::string name, double value);
    static CTraceParameter* OutDouble(std::string name, double* value, double current);
    static CTraceParameter* InOutDouble(std::string name, double* value, double current);
    static CTraceParameter* InLong(std::string name, LONG value);  // enumeration values too
    static CTraceParameter* OutLong(std::string name, LONG* value, LONG current);
    static CTraceParameter* InOutLong(std::string name, LONG* value, LONG current);
    static CTraceParameter* InBool(std::string name, VARIANT_BOOL value);
    static CTraceParameter* OutBool(std::string name, VARIANT_BOOL* value, VARIANT_BOOL current);
    static CTraceParameter* OutUnknown(std::string name, IUnknown** value, IUnknown* current);  // holds no reference
    static CTraceParameter* InOutSafeArray(std::string name, SAFEARRAY** value, SAFEARRAY* current);
    static CTraceParameter* OutSafeArray(std::string name, SAFEARRAY** value, SAFEARRAY* current);

    ~CTraceParameter();
    CTraceParameter(const CTraceParameter&) = delete;
    CTraceParameter& operator=(const CTraceParameter&) = delete;

    Direction direction() const { return direction_; }
    // The attributes and Element children of one open Parameter element.
    void WriteParameter(CTraceFile& file) const;

private:
    CTraceParameter(std::string name, Direction direction);

    // A value of type Vt kept in the VARIANT member `Member`, copied or by reference.
    template <VARTYPE Vt, auto Member, typename T>
    static CTraceParameter* ByValue(std::string name, T value);
    template <VARTYPE Vt, auto Member, typename T>
    static CTraceParameter* ByReference(std::string name, Direction direction, T* value);
    static CTraceParameter* Array(std::string name, Direction direction, SAFEARRAY** value, SAFEARRAY* current);

    std::string name_;
    VARIANT value_;
    SAFEARRAY* array_ = nullptr;
    SAFEARRAY** arrayReference_ = nullptr;
    Direction direction_;
};
