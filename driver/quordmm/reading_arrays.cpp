#include "driver/quordmm/reading_arrays.h"

#include <algorithm>
#include <limits>

#include "platform/com/variant.h"

namespace detail {

namespace {
constexpr LONG kLowerBound = 0;
}  // namespace

SAFEARRAY* NewReadingArray(std::size_t count) {
    // Every index must fit the LONG that addresses it.
    if (count > static_cast<std::size_t>(std::numeric_limits<LONG>::max())) return nullptr;
    return SafeArrayCreateVector(VT_R8, kLowerBound, static_cast<ULONG>(count));
}

template <std::size_t N>
HRESULT StoreReadings(const std::array<SAFEARRAY*, N>& arrays,
                      const std::array<const std::vector<double>*, N>& values) {
    // One block per array rather than a call per element: the copy must not cost more than the readings.
    for (std::size_t a = 0; a < N; ++a) {
        void* data = nullptr;
        if (const HRESULT hr = SafeArrayAccessData(arrays[a], &data); FAILED(hr)) return hr;
        std::copy(values[a]->begin(), values[a]->end(), static_cast<double*>(data));
        if (const HRESULT hr = SafeArrayUnaccessData(arrays[a]); FAILED(hr)) return hr;
    }
    return S_OK;
}

template HRESULT StoreReadings<1>(const std::array<SAFEARRAY*, 1>&, const std::array<const std::vector<double>*, 1>&);
template HRESULT StoreReadings<3>(const std::array<SAFEARRAY*, 3>&, const std::array<const std::vector<double>*, 3>&);

}  // namespace detail
