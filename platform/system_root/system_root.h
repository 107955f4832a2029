// The one folder under which everything this system keeps outside a process lives (registry hives,
// configuration store): the root of the system state.
#pragma once

#include <filesystem>

// Environment variable that points the system state somewhere else; every test sets it to a temporary folder.
inline constexpr const char* kSystemRootVariable = "QUORDMM_SYSTEM_ROOT";

// $QUORDMM_SYSTEM_ROOT, else $XDG_STATE_HOME/quordmm, else ~/.local/state/quordmm. An empty variable counts as
// unset, and a relative XDG_STATE_HOME is ignored as the XDG rules ask. Empty when not even a home folder is
// known. Read afresh on every call, so a changed variable takes effect at once.
std::filesystem::path SystemRoot();
