/*
 * Looks up a class's ProgID in the registry and hands it out as zero-terminated UTF-16 in task
 * memory. The key path is built from the braced GUID, the key's default value is read as UTF-8,
 * and that text is widened and copied. The output is nulled first and filled only at the end, so a
 * failure on the way leaves it null.
 */
#include "platform/com/progid.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "platform/com/hresult.h"
#include "platform/com/task_memory.h"
#include "platform/com/text_conversion.h"
#include "platform/registry/registry.h"

namespace {

HRESULT FromRegistry(LSTATUS status) {
    return status == ERROR_FILE_NOT_FOUND ? REGDB_E_CLASSNOTREG : REGDB_E_READREGDB;
}

// The key's default value as text, up to its first zero.
HRESULT ReadDefaultText(HKEY key, std::string& text) {
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size);
    // The value can grow between the size query and the read; ERROR_MORE_DATA then brings the new
    // size, and the loop retries with a larger buffer.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        text.assign(size, '\0');
        status = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
        if (status == ERROR_SUCCESS) {
            if (type != REG_SZ) return REGDB_E_READREGDB;
            // A stored "Ab" with its zero has size 3 and is cut to 2; without a zero, find gives
            // npos and the size wins.
            text.resize(std::min<std::size_t>(size, text.find('\0')));
            return S_OK;
        }
    }
    return FromRegistry(status);
}

}  // namespace

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
    if (progId == nullptr) return E_POINTER;
    *progId = nullptr;
    try {
        const std::string subKey = "CLSID\\" + GuidToString(clsid) + "\\ProgID";
        HKEY key = nullptr;
        const LSTATUS status = RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_QUERY_VALUE, &key);
        if (status != ERROR_SUCCESS) return FromRegistry(status);
        const std::unique_ptr<RegistryKeyHandle, decltype(&RegCloseKey)> closer(key, RegCloseKey);
        std::string text;
        const HRESULT hr = ReadDefaultText(key, text);
        if (FAILED(hr)) return hr;

        const std::u16string wide = Utf16FromUtf8(text);
        auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
        if (copy == nullptr) return E_OUTOFMEMORY;
        std::copy(wide.begin(), wide.end(), copy);
        copy[wide.size()] = u'\0';
        *progId = copy;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
