// Registration of the driver as an in-process server: the AppID and class scripts and the type library,
// machine-wide or for the current user.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "driver/module/registration_script.h"
#include "platform/com/hresult.h"

enum class RegistrationScope { kMachine, kUser };

// The AppID script, the class script, then the type library with `modulePath`; the first failure ends it.
HRESULT RegisterServer(RegistrationScope scope, const std::string& modulePath);
// The class script, the type library, then the AppID script; the first failure ends it. What is already gone
// is no failure.
HRESULT UnregisterServer(RegistrationScope scope);

namespace detail {

// Writes or removes one script under the scope's classes root.
HRESULT ApplyScript(RegistrationScope scope, std::span<const RegistrationRow> script, const std::string& modulePath);
HRESULT RemoveScript(RegistrationScope scope, std::span<const RegistrationRow> script);

// The folder part of a help file name, up to and including its last "\", "/" or ":" (at most 259
// characters); none when it names no folder.
std::optional<std::string> HelpFolder(std::string_view helpFile);

}  // namespace detail
