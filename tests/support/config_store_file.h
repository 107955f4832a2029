// Writes the IVI configuration store of a temporary system root, the way an administrator would.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_system_root.h"

// `body` goes inside the root element; it replaces any earlier store of that root.
inline void WriteConfigStore(const TempSystemRoot& root, const std::string& body) {
    const std::filesystem::path folder = root.path() / "ivi";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "IviConfigurationStore.xml", std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\"?>\n<IviConfigurationStore>\n"
        << body << "\n</IviConfigurationStore>\n";
}
