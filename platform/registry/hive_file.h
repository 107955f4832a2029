// The hive files: reading one, and changing one safely against crashes and against other writers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/registry/key_tree.h"

namespace detail::registry {

enum class Hive { kLocalMachine, kCurrentUser };

// The document of a hive file's text; ERROR_BADDB when the text does not parse, is nested deeper than
// kMaxDocumentDepth or has the wrong shape (the document is then empty).
LSTATUS ParseHive(std::string_view text, Json& document);

// Reads the hive; a missing file is an empty hive. ERROR_BADDB when the file does not parse or has the wrong
// shape. Needs no lock: files are only ever replaced whole.
LSTATUS ReadHive(Hive hive, Json& document);

// What a person must mend in the hive's file, and why: "unreadable registry hive <path>: <reason>" for a file that
// cannot be read at all (a folder in its place), "damaged registry hive <path>: <reason>" for one refused as a
// damaged database, "unwritable registry hive <path>: <what cannot be done to which file>: <reason>" for one that
// cannot be written (its folder read-only, a full disk); empty when it reads, or is missing, and can be written. It
// takes a write's steps without changing the hive, so the registry's folder and lock file may be made.
std::string HiveFault(Hive hive);

// Under the registry's writer lock: reads the hive, runs `change` on it and, when that succeeds and altered the
// document, writes it to a temporary file and renames it over the hive. Returns the first failure.
LSTATUS UpdateHive(Hive hive, const std::function<LSTATUS(Json&)>& change);

}  // namespace detail::registry
