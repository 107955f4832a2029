/*
 * Joins, extends and examines paths as plain text; only PathFileExistsA asks the file system.
 * Results are measured against MAX_PATH before anything is copied into the caller's buffer.
 */
#include "platform/shellpath/shell_path.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

constexpr char kSeparator = '/';

bool IsEmpty(const char* text) {
    return text == nullptr || *text == '\0';
}

// Copies `text` into a MAX_PATH buffer, or empties it when `text` does not fit.
char* StorePath(char* destination, const std::string& text) {
    // The terminating zero needs a place too, so 259 characters are the most that fit.
    if (text.size() >= MAX_PATH) {
        destination[0] = '\0';
        return nullptr;
    }
    std::memcpy(destination, text.c_str(), text.size() + 1);
    return destination;
}

}  // namespace

char* PathCombineA(char* destination, const char* directory, const char* file) {
    if (destination == nullptr) return nullptr;
    if (IsEmpty(directory) && IsEmpty(file)) {
        destination[0] = '\0';
        return nullptr;
    }
    // Built apart from `destination`, which may be one of the inputs and must not be overwritten
    // while they are read.
    std::string joined;
    // With no directory, `file` cannot be empty here, as the case of both missing has returned
    // already.
    if (IsEmpty(directory) || (!IsEmpty(file) && file[0] == kSeparator)) {
        joined = file;
    } else {
        joined = directory;
        if (!IsEmpty(file)) {
            // `joined` holds a non-empty directory, so back() is valid; "/a" and "/a/" both give
            // "/a/b" for the file "b".
            if (joined.back() != kSeparator) joined += kSeparator;
            joined += file;
        }
    }
    return StorePath(destination, joined);
}

BOOL PathAddExtensionA(char* path, const char* extension) {
    if (path == nullptr || extension == nullptr) return 0;
    if (*PathFindExtensionA(path) != '\0') return 0;
    const std::size_t length = std::strlen(path);
    const std::size_t added = std::strlen(extension);
    // A path of 255 characters takes ".txt" (259 in all), one of 256 does not.
    if (length + added >= MAX_PATH) return 0;
    std::memcpy(path + length, extension, added + 1);
    return 1;
}

const char* PathFindExtensionA(const char* path) {
    if (path == nullptr) return nullptr;
    const char* name = std::strrchr(path, kSeparator);
    // Only the last name is searched, so the dot in "/a.d/b" is not taken for an extension. In
    // ".profile" the whole name is one.
    name = name == nullptr ? path : name + 1;
    const char* dot = std::strrchr(name, '.');
    return dot == nullptr ? name + std::strlen(name) : dot;
}

// Null and the empty path count as relative.
BOOL PathIsRelativeA(const char* path) {
    return path == nullptr || path[0] != kSeparator;
}

BOOL PathIsFileSpecA(const char* path) {
    return path != nullptr && std::strchr(path, kSeparator) == nullptr;
}

BOOL PathFileExistsA(const char* path) {
    // stat follows symbolic links, so a link to nothing does not exist, and a directory does.
    struct stat status {};
    return path != nullptr && stat(path, &status) == 0;
}
