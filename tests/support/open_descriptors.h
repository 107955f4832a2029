// The descriptors of the calling process that name a file, read from the system's list of them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

inline std::vector<int> OpenDescriptorsOf(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::filesystem::path file = std::filesystem::canonical(path, ignored);
    std::vector<int> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
        if (std::filesystem::read_symlink(entry.path(), ignored) == file) {
            descriptors.push_back(std::atoi(entry.path().filename().c_str()));
        }
    }
    return descriptors;
}
