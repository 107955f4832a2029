/*
 * Lists the classes of given categories by copying the matches out of the class table into an
 * enumerator. The manager is one static object, while each enumerator is counted and passes its
 * first reference to the caller. Since it owns its list, later registrations and revocations don't
 * change it.
 */
#include "platform/com/categories.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/com/activation_internal.h"
#include "platform/com/com_object_internal.h"

namespace {

class GuidEnumerator final : public detail::RefCountedObject<IEnumGUID> {
public:
    explicit GuidEnumerator(std::vector<GUID> guids) : guids_(std::move(guids)) {}

    HRESULT Next(ULONG count, GUID* guids, ULONG* fetched) override {
        if (guids == nullptr) return E_POINTER;
        if (fetched == nullptr && count != 1) return E_INVALIDARG;
        // Capped by what is left, so next_ never passes the end: with 3 of 5 GUIDs taken, a
        // request for 4 copies 2 and returns S_FALSE.
        const auto taken = static_cast<ULONG>(std::min<std::size_t>(count, guids_.size() - next_));
        std::copy_n(guids_.begin() + static_cast<std::ptrdiff_t>(next_), taken, guids);
        next_ += taken;
        if (fetched != nullptr) *fetched = taken;
        return taken == count ? S_OK : S_FALSE;
    }

private:
    std::vector<GUID> guids_;
    std::size_t next_ = 0;
};

class ComponentCategoriesManager final : public detail::StaticObject<ICatInformation> {
public:
    HRESULT EnumClassesOfCategories(ULONG implementedCount, const CATID* implemented, ULONG, const CATID*,
                                    IEnumCLSID** classes) override {
        if (classes == nullptr) return E_POINTER;
        *classes = nullptr;
        if (implemented == nullptr && implementedCount != 0) return E_INVALIDARG;
        // Building the list or the enumerator can throw; caught here, the failure leaves
        // `*classes` null.
        try {
            *classes = new GuidEnumerator(detail::ClassesOfCategories({implemented, implementedCount}));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
};

}  // namespace

namespace detail {

IUnknown* ComponentCategoriesManagerInstance() {
    static ComponentCategoriesManager manager;
    return &manager;
}

}  // namespace detail
