// Reaching the DMM's capability objects and their properties from tests: the concrete objects, and any
// property through its entry with its value carried as a double.
#pragma once

#include <cstdint>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/imp_dmm.h"

// The getter starts from a zero value; one that leaves it alone answers 0.
template <typename Owner, typename Value>
int32_t GetAsDouble(PropertyEntry<Owner, Value>& entry, double* out) {
    Value value{};
    const int32_t result = entry.get(entry.owner, &value);
    *out = static_cast<double>(value);
    return result;
}

template <typename Owner, typename Value>
int32_t PutAsDouble(PropertyEntry<Owner, Value>& entry, double value) {
    return entry.put(entry.owner, static_cast<Value>(value));
}

inline ImpDmmAC& AC(ImpDmm& dmm) {
    return static_cast<ImpDmmAC&>(*dmm.AC);
}
inline ImpDmmAdvanced& Advanced(ImpDmm& dmm) {
    return static_cast<ImpDmmAdvanced&>(*dmm.Advanced);
}
inline ImpDmmFrequency& Frequency(ImpDmm& dmm) {
    return static_cast<ImpDmmFrequency&>(*dmm.Frequency);
}
inline ImpDmmMath& Math(ImpDmm& dmm) {
    return static_cast<ImpDmmMath&>(*dmm.Math);
}
inline ImpDmmLimit& Limit(ImpDmm& dmm) {
    return static_cast<ImpDmmLimit&>(*dmm.Limit);
}
inline ImpDmmMultiPoint& MultiPoint(ImpDmm& dmm) {
    return *dmm.GetTrigger().MultiPoint();
}
