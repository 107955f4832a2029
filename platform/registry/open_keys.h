// What a key handle stands for, and the table of the handles that are open.
#pragma once

#include "platform/registry/key_tree.h"

namespace detail::registry {

// The tree a handle belongs to; kClasses is the merged view of HKEY_CLASSES_ROOT.
enum class View { kLocalMachine, kCurrentUser, kClasses };

}  // namespace detail::registry

struct RegistryKeyHandle {
    detail::registry::View view;
    // Below the view's root.
    detail::registry::KeyPath path;
};

namespace detail::registry {

// A new open handle; throws std::bad_alloc.
HKEY AddOpenKey(View view, KeyPath path);

// Copies what a predefined or open handle stands for; false for anything else (a closed handle, say), so a
// stale handle is refused instead of read after it was freed.
bool LookUpKey(HKEY key, RegistryKeyHandle& copy);

// Closes an open handle; true for a predefined one too, false for anything else.
bool RemoveOpenKey(HKEY key);

}  // namespace detail::registry
