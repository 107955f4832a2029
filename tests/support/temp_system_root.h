// Points the system state at a fresh temporary folder for the life of the object and removes the folder after,
// so a test never reads or writes the user's own state.
#pragma once

#include <stdlib.h>

#include <filesystem>

#include "platform/system_root/system_root.h"
#include "support/temp_folder.h"

class TempSystemRoot {
public:
    TempSystemRoot() { setenv(kSystemRootVariable, folder_.path().c_str(), 1); }
    TempSystemRoot(const TempSystemRoot&) = delete;
    TempSystemRoot& operator=(const TempSystemRoot&) = delete;
    ~TempSystemRoot() { unsetenv(kSystemRootVariable); }

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TempFolder folder_;
};
