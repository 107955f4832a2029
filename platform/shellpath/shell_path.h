// Path helpers of the system shell over narrow paths with "/" as the separator. A path is rooted when it
// starts with "/". Buffers that receive a path hold MAX_PATH characters, terminating zero included; a result
// that does not fit is refused.
#pragma once

#include <cstddef>

#include "platform/com/types.h"

inline constexpr std::size_t MAX_PATH = 260;

// `directory` and `file` joined with one separator into `destination`; a rooted or lone `file` is taken
// unchanged, and a lone `directory` too. Returns `destination`, or null (with `destination` emptied) when
// both are missing or the result does not fit. `destination` may be one of the inputs.
char* PathCombineA(char* destination, const char* directory, const char* file);
// Appends `extension` when the file name has no extension yet. FALSE, and nothing changed, when it has one
// or the result would not fit.
BOOL PathAddExtensionA(char* path, const char* extension);
// The extension of the file name: from its last ".", or the end of the path when it has none.
const char* PathFindExtensionA(const char* path);
BOOL PathIsRelativeA(const char* path);
// A bare file name: no separator in it.
BOOL PathIsFileSpecA(const char* path);
BOOL PathFileExistsA(const char* path);
