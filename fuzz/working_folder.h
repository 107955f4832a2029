// The folder of a target's process for the files that the driver writes (trace files, logs): a fresh folder under
// the private system root, and the working folder while an input runs, so that a relative name lands there. A
// target keeps every name relative by turning "/" and "\" into "_". After each input every trace file in it (a
// file that starts with the XML declaration) must be well-formed XML to a strict reader, and the folder is emptied.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "fuzz_support.h"
#include "tests/driver/trace/strict_xml.h"

namespace fuzz {

inline const std::filesystem::path& WorkingFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = SystemRootForProcess::Path() / "files";
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// The working folder for the life of one input; the one before comes back after it, where libFuzzer and the
// replay program find the inputs by the names they were given.
class InWorkingFolder {
public:
    InWorkingFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(WorkingFolder()); }
    InWorkingFolder(const InWorkingFolder&) = delete;
    InWorkingFolder& operator=(const InWorkingFolder&) = delete;
    ~InWorkingFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// A file name or an option text that can name no file outside the working folder.
template <typename Text>
void KeepInWorkingFolder(Text& text) {
    for (auto& c : text) {
        if (c == '/' || c == '\\') c = '_';
    }
}

inline void CheckTraceFilesAndEmpty() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(WorkingFolder(), ignored)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!text.starts_with("<?xml")) continue;
        if (const std::string error = StrictXmlError(text); !error.empty()) {
            std::fprintf(stderr, "trace file %s is not XML: %s\n", entry.path().c_str(), error.c_str());
            std::abort();
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(WorkingFolder(), ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace fuzz
