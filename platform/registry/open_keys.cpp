#include "platform/registry/open_keys.h"

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/sync/fork_safe_mutex.h"
#include "platform/sync/made_at_load.h"

namespace detail::registry {

RegistryKeyHandle classesRoot{View::kClasses, {}};
RegistryKeyHandle currentUser{View::kCurrentUser, {}};
RegistryKeyHandle localMachine{View::kLocalMachine, {}};

namespace {

// The view of a predefined key, told by its address alone: a call from the process's last moments may come after
// the handle objects themselves were destroyed.
std::optional<View> PredefinedView(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) return View::kClasses;
    if (key == HKEY_CURRENT_USER) return View::kCurrentUser;
    if (key == HKEY_LOCAL_MACHINE) return View::kLocalMachine;
    return std::nullopt;
}

struct OpenKeys {
    ForkSafeMutex mutex;
    std::unordered_map<HKEY, std::unique_ptr<RegistryKeyHandle>> handles;
};

// Never destroyed: a session opened in the process's last moments reads the registry too.
OpenKeys& Table() {
    static OpenKeys& table = *new OpenKeys();
    return table;
}
const MadeAtLoad kTableMade(Table);

}  // namespace

HKEY AddOpenKey(View view, KeyPath path) {
    auto handle = std::make_unique<RegistryKeyHandle>(RegistryKeyHandle{view, std::move(path)});
    HKEY key = handle.get();
    OpenKeys& table = Table();
    std::lock_guard lock(table.mutex);
    table.handles.emplace(key, std::move(handle));
    return key;
}

bool LookUpKey(HKEY key, RegistryKeyHandle& copy) {
    if (const std::optional<View> view = PredefinedView(key)) {
        copy = {*view, {}};
        return true;
    }
    OpenKeys& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.handles.find(key);
    if (it == table.handles.end()) return false;
    copy = *it->second;
    return true;
}

bool RemoveOpenKey(HKEY key) {
    if (PredefinedView(key)) return true;
    OpenKeys& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.handles.find(key);
    if (it == table.handles.end()) return false;
    table.handles.erase(it);
    return true;
}

}  // namespace detail::registry
