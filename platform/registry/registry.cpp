/*
 * Turns each registry call into a look-up or a change in the JSON hive files. A handle yields a
 * view and a path from LookUpKey, the subkey path is joined to it, and the view then decides which
 * hive or hives are meant. Reads go through VisitKey, which may try two hives; changes go through
 * UpdateHive on exactly one. A handle holds only a view and a path, not the key itself, so the key
 * can vanish while the handle is open, and the calls tell that case apart as ERROR_KEY_DELETED.
 */
#include "platform/registry/registry.h"

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/hive_file.h"
#include "platform/registry/key_tree.h"
#include "platform/registry/open_keys.h"

using namespace detail::registry;

namespace {

// Where HKEY_CLASSES_ROOT lives in each of the two hives.
const char* const kClassesPath[] = {"Software", "Classes"};

// A key's place on file. The path counts from the hive's root, not from the view's, so for
// HKEY_CLASSES_ROOT it includes the classes prefix.
struct Location {
    Hive hive;
    KeyPath path;
};

KeyPath Join(const KeyPath& first, const KeyPath& second) {
    KeyPath path = first;
    path.insert(path.end(), second.begin(), second.end());
    return path;
}

// With `classes` set, the path {"Foo"} becomes {"Software", "Classes", "Foo"}; otherwise it stays
// as it is.
Location LocationIn(Hive hive, bool classes, const KeyPath& path) {
    KeyPath prefix = classes ? KeyPath(std::begin(kClassesPath), std::end(kClassesPath)) : KeyPath();
    return {hive, Join(prefix, path)};
}

// Where a key of the view (`path` from the view's root) is changed: HKEY_CLASSES_ROOT writes to the machine's
// classes.
Location WriteLocation(View view, const KeyPath& path) {
    bool user = view == View::kCurrentUser;
    return LocationIn(user ? Hive::kCurrentUser : Hive::kLocalMachine, view == View::kClasses, path);
}

// Runs `visit` on the key at `path` in each hive of the view, the user's classes before the machine's, until
// it returns true: then ERROR_SUCCESS, else ERROR_FILE_NOT_FOUND. `found` tells whether the key exists at all.
LSTATUS VisitKey(View view, const KeyPath& path, bool& found, const std::function<bool(const Json&)>& visit) {
    // Reset first, as callers read it after a failure too. It is what separates a missing key from
    // a key on which `visit` returned false, since both give ERROR_FILE_NOT_FOUND.
    found = false;
    if (view != View::kClasses) {
        Location location = WriteLocation(view, path);
        Json document;
        LSTATUS status = ReadHive(location.hive, document);
        if (status != ERROR_SUCCESS) return status;
        const Json* node = FindKey(document, location.path);
        found = node != nullptr;
        return found && visit(*node) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    }
    // The order gives the user's classes precedence. A hive that cannot be read ends the search at
    // once, but the machine's hive is not even read once `visit` accepts the user's key.
    for (Hive hive : {Hive::kCurrentUser, Hive::kLocalMachine}) {
        Location location = LocationIn(hive, true, path);
        Json document;
        LSTATUS status = ReadHive(location.hive, document);
        if (status != ERROR_SUCCESS) return status;
        const Json* node = FindKey(document, location.path);
        // Existence in either hive counts: a key that only the user's classes have leaves this
        // true even though the machine's hive lacks it.
        found = found || node != nullptr;
        if (node != nullptr && visit(*node)) return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

// ERROR_FILE_NOT_FOUND while the handle's own key exists (a predefined root always does), else
// ERROR_KEY_DELETED or the failure reading it.
LSTATUS MissingBelow(const RegistryKeyHandle& key) {
    if (key.path.empty()) return ERROR_FILE_NOT_FOUND;
    bool found = false;
    // The visitor accepts any key, which makes this a plain test of existence.
    LSTATUS status = VisitKey(key.view, key.path, found, [](const Json&) { return true; });
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
    return found ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
}

// Changes the handle's key in its hive of writing. A key that HKEY_CLASSES_ROOT shows is made in the machine's
// classes when only the user's had it.
LSTATUS ChangeKey(const RegistryKeyHandle& key, const std::function<LSTATUS(Json&)>& change) {
    bool classes = key.view == View::kClasses;
    // CreateKey below would bring a deleted key back, so a key seen through HKEY_CLASSES_ROOT must
    // first be shown to exist in one of the hives. The root itself is exempt, as its classes path
    // may not have been made yet.
    if (classes && !key.path.empty()) {
        bool found = false;
        LSTATUS status = VisitKey(key.view, key.path, found, [](const Json&) { return true; });
        if (status != ERROR_SUCCESS) return status == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : status;
    }
    Location location = WriteLocation(key.view, key.path);
    return UpdateHive(location.hive, [&](Json& document) {
        bool created = false;
        // Outside HKEY_CLASSES_ROOT the key is only looked for, never made, so a handle whose key
        // is gone ends in ERROR_KEY_DELETED.
        Json* node = classes ? &CreateKey(document, location.path, created) : FindKey(document, location.path);
        return node != nullptr ? change(*node) : ERROR_KEY_DELETED;
    });
}

// What the handle stands for, and the subkey path below it.
LSTATUS ResolveSubkey(HKEY key, const char* subKey, RegistryKeyHandle& handle, KeyPath& sub) {
    // The handle is checked first, so a bad handle is reported even when the subkey path is bad
    // too.
    return LookUpKey(key, handle) ? SplitKeyPath(subKey, sub) : ERROR_INVALID_HANDLE;
}

// Works on the hive of writing alone: a key that HKEY_CLASSES_ROOT shows from the user's classes
// only gives ERROR_FILE_NOT_FOUND. An empty subkey path means the handle's own key.
LSTATUS DeleteKey(HKEY key, const char* subKey, bool withSubkeys) {
    RegistryKeyHandle handle;
    KeyPath sub;
    LSTATUS status = ResolveSubkey(key, subKey, handle, sub);
    if (status != ERROR_SUCCESS) return status;
    KeyPath path = Join(handle.path, sub);
    // The predefined roots cannot be deleted.
    if (path.empty()) return ERROR_ACCESS_DENIED;
    Location location = WriteLocation(handle.view, path);
    return UpdateHive(location.hive, [&](Json& document) {
        const Json* victim = FindKey(document, location.path);
        if (victim == nullptr) return ERROR_FILE_NOT_FOUND;
        // Tested inside the update, so the test and the erasure see the same document.
        if (!withSubkeys && HasSubkeys(*victim)) return ERROR_ACCESS_DENIED;
        // The path is not empty here, so there is a last name to cut off: {"Software", "Foo"}
        // gives the parent {"Software"}. The parent needs no null test, because the victim was
        // just found below it.
        KeyPath parent(location.path.begin(), location.path.end() - 1);
        EraseSubkey(*FindKey(document, parent), location.path.back());
        return ERROR_SUCCESS;
    });
}

// Null and "" both name the default value; a std::string must not be built from null.
std::string ValueName(const char* name) {
    return name != nullptr ? name : "";
}

// No failure leaves a registry function as an exception.
template <typename Body>
LSTATUS Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ERROR_GEN_FAILURE;
    }
}

}  // namespace

LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD /*options*/, REGSAM /*desired*/, HKEY* result) {
    return Guarded([&] {
        if (result == nullptr) return ERROR_INVALID_PARAMETER;
        *result = nullptr;
        RegistryKeyHandle handle;
        KeyPath sub;
        LSTATUS status = ResolveSubkey(key, subKey, handle, sub);
        if (status != ERROR_SUCCESS) return status;
        KeyPath path = Join(handle.path, sub);
        // A predefined root needs no look-up: it is there even while its hive is empty.
        if (!path.empty()) {
            // Existence is tested once, at opening; nothing keeps the key there afterwards.
            bool found = false;
            status = VisitKey(handle.view, path, found, [](const Json&) { return true; });
            // Tells a subkey that is not there from a handle whose own key has been deleted.
            if (status == ERROR_FILE_NOT_FOUND) return MissingBelow(handle);
            if (status != ERROR_SUCCESS) return status;
        }
        *result = AddOpenKey(handle.view, std::move(path));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD /*reserved*/, const char* /*keyClass*/, DWORD /*options*/,
                       REGSAM /*desired*/, const void* /*security*/, HKEY* result, DWORD* disposition) {
    return Guarded([&] {
        if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
        *result = nullptr;
        RegistryKeyHandle handle;
        KeyPath sub;
        LSTATUS status = ResolveSubkey(key, subKey, handle, sub);
        if (status != ERROR_SUCCESS) return status;
        // The depth is counted in the hive, so the two classes levels use up part of it: with the
        // limit of 512, 510 levels below HKEY_CLASSES_ROOT pass and 511 do not. Checked before
        // ChangeKey, so a refused path creates nothing.
        if (WriteLocation(handle.view, Join(handle.path, sub)).path.size() > kMaxKeyDepth) return ERROR_BAD_PATHNAME;
        bool created = false;
        // ChangeKey finds the handle's key first and only `sub` is created below it, so creating
        // through a handle whose key was deleted fails instead of rebuilding that key.
        status = ChangeKey(handle, [&](Json& node) {
            CreateKey(node, sub, created);
            return ERROR_SUCCESS;
        });
        if (status != ERROR_SUCCESS) return status;
        *result = AddOpenKey(handle.view, Join(handle.path, sub));
        if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size) {
    return Guarded([&] {
        if (!IsKeptValueType(type) || (data == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
        RegistryKeyHandle handle;
        if (!LookUpKey(key, handle)) return ERROR_INVALID_HANDLE;
        // Copied by length, so zero bytes are kept. Null data gets this far only with size 0 and
        // stores an empty value.
        std::string bytes(reinterpret_cast<const char*>(data), data != nullptr ? size : 0);
        return ChangeKey(handle, [&](Json& node) {
            SetValue(node, ValueName(valueName), type, bytes);
            return ERROR_SUCCESS;
        });
    });
}

LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* size) {
    return Guarded([&] {
        if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
        RegistryKeyHandle handle;
        if (!LookUpKey(key, handle)) return ERROR_INVALID_HANDLE;
        std::string name = ValueName(valueName);
        StoredValue value{};
        std::string bytes;
        bool found = false;
        // Returning false for a key without the value lets the search go on to the machine's
        // classes, so a user's key hides only the values it has itself. The bytes are copied out
        // because the document lives only inside VisitKey.
        LSTATUS status = VisitKey(handle.view, handle.path, found, [&](const Json& node) {
            if (!FindValue(node, name, value)) return false;
            bytes = *value.data;
            return true;
        });
        // A root is left out: its path may be missing from the hive, and that means only that it
        // has no such value.
        if (status == ERROR_FILE_NOT_FOUND && !found && !handle.path.empty()) return ERROR_KEY_DELETED;
        if (status != ERROR_SUCCESS) return status;
        if (type != nullptr) *type = value.type;
        // `data` is null here too, by the first check, so the caller wanted the type or just to
        // know that the value exists.
        if (size == nullptr) return ERROR_SUCCESS;
        DWORD needed = static_cast<DWORD>(bytes.size());
        // For a value of 6 bytes, a buffer of 4 stays untouched and gives ERROR_MORE_DATA, while
        // null data gives ERROR_SUCCESS; *size becomes 6 both times. It must be compared before it
        // is overwritten.
        bool fits = data == nullptr || *size >= needed;
        if (data != nullptr && fits) std::memcpy(data, bytes.data(), bytes.size());
        *size = needed;
        return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
    });
}

// Needs no Guarded of its own, since each function it calls has one. Creating the key and setting
// the value are two separate updates of the hive.
LSTATUS RegSetKeyValue(HKEY key, const char* subKey, const char* valueName, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    LSTATUS status = RegCreateKeyEx(key, subKey != nullptr ? subKey : "", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (status != ERROR_SUCCESS) return status;
    status = RegSetValueEx(opened, valueName, 0, type, static_cast<const BYTE*>(data), size);
    // The handle is closed whether or not the value was stored, and the caller gets the status of
    // the storing.
    RegCloseKey(opened);
    return status;
}

LSTATUS RegDeleteValue(HKEY key, const char* valueName) {
    return Guarded([&] {
        RegistryKeyHandle handle;
        if (!LookUpKey(key, handle)) return ERROR_INVALID_HANDLE;
        return ChangeKey(handle, [&](Json& node) {
            // Only the hive of writing is searched, so a value that HKEY_CLASSES_ROOT shows from
            // the user's classes is not found here.
            return EraseValue(node, ValueName(valueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    });
}

LSTATUS RegDeleteKey(HKEY key, const char* subKey) {
    return Guarded([&] { return subKey == nullptr ? ERROR_INVALID_PARAMETER : DeleteKey(key, subKey, false); });
}

LSTATUS RegDeleteTree(HKEY key, const char* subKey) {
    return Guarded([&] {
        // Null and "" differ: "" deletes the handle's own key and is refused for a predefined
        // root, while null keeps the key, or the root, and empties it.
        if (subKey != nullptr) return DeleteKey(key, subKey, true);
        RegistryKeyHandle handle;
        if (!LookUpKey(key, handle)) return ERROR_INVALID_HANDLE;
        return ChangeKey(handle, [](Json& node) {
            ClearKey(node);
            return ERROR_SUCCESS;
        });
    });
}

// Drops the handle from the table and leaves the hives alone. A second close of the same handle
// finds no entry and gives ERROR_INVALID_HANDLE.
LSTATUS RegCloseKey(HKEY key) {
    return Guarded([&] { return RemoveOpenKey(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; });
}

std::vector<std::string> HiveFaults() {
    std::vector<std::string> faults;
    for (const Hive hive : {Hive::kLocalMachine, Hive::kCurrentUser}) {
        // An empty text means that the hive has no fault, so the result holds at most one entry
        // for each hive.
        if (std::string fault = HiveFault(hive); !fault.empty()) faults.push_back(std::move(fault));
    }
    return faults;
}
