/*
 * Keeps a process-wide table from CLSID to the function that supplies its class object, and
 * creates objects through it. Registration adds an entry, revocation erases it and category
 * queries scan the entries, all under one mutex. Creation looks the function up, asks it for a
 * class factory and has that factory make the object.
 */
#include "platform/com/activation.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "platform/com/activation_internal.h"
#include "platform/com/categories.h"
#include "platform/com/git.h"
#include "platform/sync/fork_safe_mutex.h"

namespace {

struct ClassEntry {
    CLSID clsid;
    GetClassObjectFunction getClassObject;
    std::vector<CATID> categories;
};

class ClassTable {
public:
    ClassTable() {
        entries_.push_back(
            {CLSID_StdGlobalInterfaceTable, detail::GetSingletonClassObject<detail::GlobalInterfaceTableInstance>, {}});
        entries_.push_back({CLSID_StdComponentCategoriesMgr,
                            detail::GetSingletonClassObject<detail::ComponentCategoriesManagerInstance>,
                            {}});
    }

    HRESULT Add(ClassEntry entry) {
        std::lock_guard lock(mutex_);
        // A CLSID has one entry: a second registration gets E_INVALIDARG and leaves the first in
        // force.
        if (Find(entry.clsid) != entries_.end()) return E_INVALIDARG;
        entries_.push_back(std::move(entry));
        return S_OK;
    }

    HRESULT Remove(REFCLSID clsid) {
        std::lock_guard lock(mutex_);
        const auto found = Find(clsid);
        if (found == entries_.end()) return REGDB_E_CLASSNOTREG;
        entries_.erase(found);
        return S_OK;
    }

    // Returns a copy of the function pointer, so the caller runs it after mutex_ is released and
    // class code can come back to this table.
    GetClassObjectFunction Lookup(REFCLSID clsid) {
        std::lock_guard lock(mutex_);
        const auto found = Find(clsid);
        return found == entries_.end() ? nullptr : found->getClassObject;
    }

    std::vector<CLSID> OfCategories(std::span<const CATID> categories) {
        std::vector<CLSID> result;
        std::lock_guard lock(mutex_);
        for (const ClassEntry& entry : entries_) {
            // Sharing one category is enough, and an entry is listed once however many match. An
            // empty request selects nothing.
            const bool member = std::any_of(categories.begin(), categories.end(), [&entry](const CATID& category) {
                return std::find(entry.categories.begin(), entry.categories.end(), category) != entry.categories.end();
            });
            if (member) result.push_back(entry.clsid);
        }
        return result;
    }

private:
    // The caller must hold mutex_ for as long as it uses the iterator, since Add and Remove can
    // invalidate it.
    std::vector<ClassEntry>::iterator Find(REFCLSID clsid) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&clsid](const ClassEntry& entry) { return entry.clsid == clsid; });
    }

    ForkSafeMutex mutex_;
    std::vector<ClassEntry> entries_;
};

// Never destroyed: a session opened in the process's last moments (an atexit handler, a static destructor) still
// finds the driver's class.
ClassTable& Table() {
    static ClassTable& table = *new ClassTable();
    return table;
}

}  // namespace

namespace detail {

std::vector<CLSID> ClassesOfCategories(std::span<const CATID> categories) {
    return Table().OfCategories(categories);
}

}  // namespace detail

HRESULT CoRegisterInprocClass(REFCLSID clsid, GetClassObjectFunction getClassObject,
                              std::span<const CATID> categories) {
    if (getClassObject == nullptr) return E_INVALIDARG;
    // Copying the categories and growing the table both allocate; running out of memory becomes an
    // HRESULT here.
    try {
        return Table().Add({clsid, getClassObject, {categories.begin(), categories.end()}});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CoRevokeInprocClass(REFCLSID clsid) {
    return Table().Remove(clsid);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    const GetClassObjectFunction getClassObject =
        (context & CLSCTX_INPROC_SERVER) != 0 ? Table().Lookup(clsid) : nullptr;
    if (getClassObject == nullptr) return REGDB_E_CLASSNOTREG;
    return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, iid, object);
    // The factory served this one call, so its reference is given back whether or not creation
    // succeeded.
    factory->Release();
    return hr;
}
