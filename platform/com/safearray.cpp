/*
 * Builds one-dimensional arrays of doubles from two heap blocks: a descriptor with its element
 * type behind it, and the data. Callers hold only the descriptor's address, from which the element
 * type is found again. Element access and bound queries each go through one shared helper that
 * checks the arguments. A lock count in the descriptor ties access to lifetime: while it is above
 * zero, the array cannot be destroyed.
 */
#include "platform/com/safearray.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/com/allocation_internal.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

namespace {

using detail::AllocationKind;

// The element type travels with the descriptor; the descriptor comes first so the two addresses agree.
struct Vector {
    SAFEARRAY descriptor;
    VARTYPE vt;
};
static_assert(offsetof(Vector, descriptor) == 0);

constexpr uint16_t kFixedSizeFeature = 0x0010;  // FADF_FIXEDSIZE: the bounds never change
constexpr UINT kDimensions = 1;

// Valid only for descriptors made by SafeArrayCreateVector: a bare SAFEARRAY has no element type
// behind it to read.
Vector* VectorOf(SAFEARRAY* array) {
    return reinterpret_cast<Vector*>(array);
}

// Offset of the element at `indices`, or DISP_E_BADINDEX.
HRESULT ElementAddress(SAFEARRAY* array, const LONG* indices, void** address) {
    if (array == nullptr || indices == nullptr) return E_INVALIDARG;
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    // Subtracted in 64 bits, since an index far below the lower bound could overflow a LONG. With
    // lower bound 1 and 3 elements, index 3 gives offset 2 and is accepted; index 4 gives offset 3
    // and is refused.
    const int64_t offset = int64_t{indices[0]} - bound.lLbound;
    if (offset < 0 || offset >= int64_t{bound.cElements}) return DISP_E_BADINDEX;
    *address = static_cast<char*>(array->pvData) + offset * array->cbElements;
    return S_OK;
}

HRESULT Bound(SAFEARRAY* array, UINT dimension, LONG* bound, bool upper) {
    if (array == nullptr || bound == nullptr) return E_INVALIDARG;
    if (dimension != kDimensions) return DISP_E_BADINDEX;
    // Lower bound 1 with 3 elements has upper bound 3. An empty array's upper bound is one below
    // its lower bound, so 0 gives -1.
    const SAFEARRAYBOUND& range = array->rgsabound[0];
    *bound = upper ? static_cast<LONG>(int64_t{range.lLbound} + range.cElements - 1) : range.lLbound;
    return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
    if (vt != VT_R8 || !detail::AllocationAllowed(AllocationKind::kArray)) return nullptr;
    auto* vector = static_cast<Vector*>(std::calloc(1, sizeof(Vector)));
    // calloc of 0 elements may give null; one spare element keeps the data pointer valid.
    void* data = std::calloc(count + std::size_t{1}, sizeof(double));
    // Both allocations are tested together; free accepts null, so whichever one succeeded is
    // released.
    if (vector == nullptr || data == nullptr) {
        std::free(vector);
        std::free(data);
        return nullptr;
    }
    vector->vt = vt;
    SAFEARRAY& array = vector->descriptor;
    array.cDims = kDimensions;
    array.fFeatures = kFixedSizeFeature;
    array.cbElements = sizeof(double);
    array.pvData = data;
    array.rgsabound[0] = {count, lowerBound};
    // Counted only once both blocks exist, to pair with the one CountFreed in SafeArrayDestroy.
    detail::CountMade(AllocationKind::kArray);
    return &array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (array == nullptr) return S_OK;
    // Tested before anything is counted or freed, so a refused array stays fully usable.
    if (array->cLocks != 0) return DISP_E_ARRAYISLOCKED;
    detail::CountFreed(AllocationKind::kArray);
    // The data goes first, because its pointer lies in the descriptor's block.
    std::free(array->pvData);
    std::free(VectorOf(array));
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (array == nullptr || copy == nullptr) return E_INVALIDARG;
    *copy = nullptr;
    const SAFEARRAYBOUND& bound = array->rgsabound[0];
    // The copy starts unlocked even when the source is locked, since its lock count comes zeroed
    // from calloc.
    SAFEARRAY* result = SafeArrayCreateVector(VectorOf(array)->vt, bound.lLbound, bound.cElements);
    if (result == nullptr) return E_OUTOFMEMORY;
    // Widened before multiplying: 536870912 elements of 8 bytes make 4294967296 bytes, which does
    // not fit in 32 bits.
    std::memcpy(result->pvData, array->pvData, std::size_t{bound.cElements} * array->cbElements);
    *copy = result;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) {
    return array == nullptr ? 0 : array->cDims;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (array == nullptr || vt == nullptr) return E_INVALIDARG;
    *vt = VectorOf(array)->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    return Bound(array, dimension, bound, false);
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    return Bound(array, dimension, bound, true);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value) {
    void* address = nullptr;
    if (value == nullptr) return E_INVALIDARG;
    const HRESULT hr = ElementAddress(array, indices, &address);
    if (SUCCEEDED(hr)) std::memcpy(address, value, array->cbElements);
    return hr;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
    void* address = nullptr;
    if (value == nullptr) return E_INVALIDARG;
    const HRESULT hr = ElementAddress(array, indices, &address);
    if (SUCCEEDED(hr)) std::memcpy(value, address, array->cbElements);
    return hr;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (array == nullptr || data == nullptr) return E_INVALIDARG;
    // Locks nest: each successful call needs its own SafeArrayUnaccessData before the array can be
    // destroyed.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (array == nullptr) return E_INVALIDARG;
    // An unlock without a matching lock is refused, which keeps the count from dropping below
    // zero.
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}
