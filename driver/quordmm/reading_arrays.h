// The multipoint measurement members: the readings (and time stamps) that the library fills into vectors go
// to the client as new one-dimensional VT_R8 arrays with lower bound 0. The arrays the client passed in are
// neither read nor destroyed; on any failure they stay where they were and no new array reaches the client.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "driver/quordmm/member_runner.h"
#include "driver/resources/message_table.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "platform/com/safearray.h"

inline constexpr const char* kTimeStampCountMismatch = "Time stamp arrays and sample array have different sizes";

namespace detail {

// A new array of `count` doubles; null when it cannot be made.
SAFEARRAY* NewReadingArray(std::size_t count);

// Element i of each array from element i of its vector; the first array whose data cannot be reached ends it
// with that HRESULT, as a failing element store would.
template <std::size_t N>
HRESULT StoreReadings(const std::array<SAFEARRAY*, N>& arrays, const std::array<const std::vector<double>*, N>& values);

// Fills new arrays from `values` and hands them out through `out` only when every one is complete; otherwise
// destroys what was made and returns message 0x14 (an array not made) or the failing store's HRESULT.
template <std::size_t N, class Driver>
HRESULT HandOutReadings(Driver& driver, const std::array<const std::vector<double>*, N>& values,
                        const std::array<SAFEARRAY**, N>& out) {
    std::array<SAFEARRAY*, N> arrays{};
    const auto destroyAll = [&] {
        for (SAFEARRAY* array : arrays) SafeArrayDestroy(array);
    };
    for (std::size_t i = 0; i < N; ++i) {
        arrays[i] = NewReadingArray(values[0]->size());
        if (arrays[i] == nullptr) {
            destroyAll();
            return driver.ReportErrorId(kMsgOutOfMemory);
        }
    }
    if (const HRESULT hr = StoreReadings<N>(arrays, values); FAILED(hr)) {
        destroyAll();
        return hr;
    }
    for (std::size_t i = 0; i < N; ++i) *out[i] = arrays[i];
    return S_OK;
}

}  // namespace detail

// FetchMultiPoint and ReadMultiPoint: the readings as one array. A returned status is ignored.
template <auto Operation, class Driver>
HRESULT RunReadingArray(Driver& driver, LibDmmMeasurement& measurement, LONG maxTimeMilliseconds,
                        SAFEARRAY** readingArray) noexcept {
    return detail::Guarded(driver, [&](QUORException&) {
        std::vector<double> readings;
        static_cast<void>((measurement.*Operation)(maxTimeMilliseconds, readings));
        return detail::HandOutReadings<1>(driver, {&readings}, {readingArray});
    });
}

// FetchMultiPointTimeStamped and ReadMultiPointTimeStamped: readings, whole seconds and fractions as three
// arrays of one length. A returned status is ignored.
template <auto Operation, class Driver>
HRESULT RunTimeStampedArrays(Driver& driver, LibDmmMeasurement& measurement, LONG maxTimeMilliseconds,
                             SAFEARRAY** readingArray, SAFEARRAY** timeSeconds, SAFEARRAY** timeFraction) noexcept {
    return detail::Guarded(driver, [&](QUORException&) {
        std::vector<double> readings;
        std::vector<double> seconds;
        std::vector<double> fractions;
        static_cast<void>((measurement.*Operation)(maxTimeMilliseconds, readings, seconds, fractions));
        if (seconds.size() != readings.size() || fractions.size() != readings.size()) {
            return driver.ReportErrorId(kMsgDriverMessage, kTimeStampCountMismatch);
        }
        return detail::HandOutReadings<3>(driver, {&readings, &seconds, &fractions},
                                          {readingArray, timeSeconds, timeFraction});
    });
}
