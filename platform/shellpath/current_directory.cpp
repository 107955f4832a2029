/*
 * Reports the current directory in the two-step way, where a caller may ask for the size first and
 * then pass a buffer.
 */
#include "platform/shellpath/current_directory.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
    std::error_code error;
    const std::string directory = std::filesystem::current_path(error).string();
    if (error) return 0;
    const auto needed = static_cast<DWORD>(directory.size() + 1);
    // For "/tmp" `needed` is 5: a buffer of 4 gets the answer 5, a buffer of 5 gets the text and
    // the answer 4.
    if (buffer == nullptr || size < needed) return needed;
    std::memcpy(buffer, directory.c_str(), needed);
    return needed - 1;
}
