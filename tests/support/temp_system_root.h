// Points the system state at a fresh temporary folder for the life of the object and removes the folder after,
// so a test never reads or writes the user's own state.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/system_root/system_root.h"

class TempSystemRoot {
public:
    TempSystemRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quordmm-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
        path_ = pattern;
        setenv(kSystemRootVariable, path_.c_str(), 1);
    }
    TempSystemRoot(const TempSystemRoot&) = delete;
    TempSystemRoot& operator=(const TempSystemRoot&) = delete;
    ~TempSystemRoot() {
        unsetenv(kSystemRootVariable);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
