// Where the trace file and its stylesheet are looked for. Every failure gives an empty text, so a path built
// from it becomes a relative one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace detail {

// <IVI root>/Components/<company of this module>, or <IVI root>/Components/Quillmark when that does not exist.
std::string GetComponentFolder();
// HKEY_LOCAL_MACHINE\SOFTWARE\IVI value "IviStandardRootDir": a text value that fits MAX_PATH bytes and ends
// in a terminating zero; it is taken as stored (never expanded).
std::string GetIviRootDir();
std::string GetModuleCompanyName();
// A text of this module's version block.
std::string GetVersionString(std::string_view key);
std::string GetCurrentDir();
// `time` (seconds since the epoch) in local time through strftime; empty when the result does not fit.
// Raises E_INVALIDARG for a time that has no local time.
std::string FormatTime(int64_t time, const char* format);

}  // namespace detail
