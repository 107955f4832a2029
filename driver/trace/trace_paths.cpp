/*
 * Builds the paths of trace files and of their stylesheet. The CTraceFile methods complete a name
 * with its extension and join it to a directory from the detail functions: the current directory
 * for traces, a folder under the registry's IVI root for stylesheets. No result is kept here, so
 * each call looks its directory up again.
 */
#include <strings.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "driver/resources/version_block.h"
#include "driver/trace/trace_file.h"
#include "driver/trace/trace_paths_internal.h"
#include "platform/clock/clock.h"
#include "platform/com/hresult_error.h"
#include "platform/registry/registry.h"
#include "platform/shellpath/current_directory.h"
#include "platform/shellpath/shell_path.h"

namespace {

constexpr const char* kTraceExtension = ".xml";
constexpr const char* kTransformExtension = ".xslt";
// Fixed-width fields from year down to second let names with one prefix sort by time; Windows file
// names allow no colon.
constexpr const char* kTimestampFormat = "%Y-%m-%d_%H-%M-%S";
constexpr std::size_t kFormattedTimeSize = 128;

constexpr const char* kIviKey = "SOFTWARE\\IVI";
constexpr const char* kIviRootValue = "IviStandardRootDir";
constexpr const char* kComponentsFolder = "Components";
constexpr const char* kFallbackCompanyFolder = "Quillmark";
constexpr std::string_view kCompanyNameKey = "CompanyName";

using PathBuffer = std::array<char, MAX_PATH>;

// The system's join: a rooted `file` stays as it is. Empty when the result does not fit a path.
std::string Combine(const std::string& directory, const std::string& file) {
    PathBuffer joined{};
    return PathCombineA(joined.data(), directory.c_str(), file.c_str()) != nullptr ? joined.data() : std::string();
}

// `name` with `extension` added unless it has that extension (in any case) or another one already.
std::string WithExtension(const std::string& name, const char* extension) {
    if (strcasecmp(PathFindExtensionA(name.c_str()), extension) == 0) return name;
    std::string path = name;
    // PathAddExtensionA writes in place and may fill MAX_PATH characters, so the string needs that
    // room first; the padding is cut off below.
    path.resize(std::max(name.size() + 1, MAX_PATH));
    PathAddExtensionA(path.data(), extension);
    path.resize(std::strlen(path.c_str()));
    return path;
}

}  // namespace

std::string CTraceFile::MakeNamedPath(const std::string& traceName) {
    const std::string path = WithExtension(traceName, kTraceExtension);
    if (PathIsRelativeA(path.c_str()) || PathIsFileSpecA(path.c_str())) return Combine(detail::GetCurrentDir(), path);
    return path;
}

std::string CTraceFile::MakeTimestampedPath(const std::string& prefix, int64_t time, int number) {
    std::string name = prefix + "_" + detail::FormatTime(time, kTimestampFormat);
    // Number 2 gives prefix_2024-01-31_09-05-07_2.xml; 1 or less adds no number.
    if (number > 1) name.append("_").append(std::to_string(number));
    // Appended directly: WithExtension would take a dot in the prefix for an existing extension
    // and add nothing.
    return Combine(detail::GetCurrentDir(), name + kTraceExtension);
}

std::string CTraceFile::MakeTransformPath(const std::string& name) {
    return Combine(detail::GetComponentFolder(), WithExtension(name, kTransformExtension));
}

namespace detail {

std::string GetComponentFolder() {
    const std::string components = Combine(GetIviRootDir(), kComponentsFolder);
    const std::string folder = Combine(components, GetModuleCompanyName());
    if (PathFileExistsA(folder.c_str())) return folder;
    return Combine(components, kFallbackCompanyFolder);
}

std::string GetIviRootDir() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kIviKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::array<BYTE, MAX_PATH> value{};
    DWORD size = value.size();
    DWORD type = 0;
    const LSTATUS status = RegQueryValueEx(key, kIviRootValue, nullptr, &type, value.data(), &size);
    RegCloseKey(key);
    // The order matters: for a value too long the query fails and size holds the length needed, so
    // value[size - 1] may be read only after the status test; size > 0 keeps the index from
    // wrapping.
    const bool accepted =
        status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && value[size - 1] == '\0';
    return accepted ? std::string(reinterpret_cast<const char*>(value.data())) : std::string();
}

std::string GetModuleCompanyName() {
    return GetVersionString(kCompanyNameKey);
}

std::string GetVersionString(std::string_view key) {
    for (const VersionString& entry : kVersionStrings) {
        if (entry.key == key) return std::string(entry.value);
    }
    return {};
}

std::string GetCurrentDir() {
    PathBuffer directory{};
    const DWORD length = GetCurrentDirectoryA(directory.size(), directory.data());
    // On success the length leaves out the terminating zero; for a buffer too small it is the size
    // needed, hence the >= test.
    return length == 0 || length >= directory.size() ? std::string() : std::string(directory.data(), length);
}

std::string FormatTime(int64_t time, const char* format) {
    struct tm local {};
    if (!LocalTime(time, local)) throw HResultError(E_INVALIDARG);
    std::array<char, kFormattedTimeSize> text{};
    // When the text does not fit, strftime returns 0 and leaves the buffer unspecified, so the
    // copy goes by length.
    const std::size_t length = strftime(text.data(), text.size(), format, &local);
    return std::string(text.data(), length);
}

}  // namespace detail
