/*
 * Asks the dynamic loader which file holds an address and hands out that file's absolute path.
 */
#include "platform/libloader/module_file_name.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

DWORD GetModuleFileName(HMODULE module, char* fileName, DWORD size) {
    Dl_info info{};
    if (module == nullptr || dladdr(module, &info) == 0 || info.dli_fname == nullptr || size == 0) return 0;
    std::error_code error;
    const std::string path = std::filesystem::absolute(info.dli_fname, error).string();
    if (error) return 0;
    // size is at least 1 here, so size - 1 cannot wrap below zero.
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(fileName, path.data(), copied);
    fileName[copied] = '\0';
    return copied == path.size() ? static_cast<DWORD>(copied) : size;
}
