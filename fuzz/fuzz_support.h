// What the fuzz targets share: the input as text, and a private system root for the targets that reach the
// registry or the configuration store, so that fuzzing never reads or writes the user's own state.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/system_root/system_root.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text before the first `separator` and the rest after it; the whole text and nothing without one.
inline std::pair<std::string_view, std::string_view> SplitAt(std::string_view text, char separator) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

// A fresh temporary folder as the system root for the life of the process, removed at its end.
class SystemRootForProcess {
public:
    static const std::filesystem::path& Path() {
        static const SystemRootForProcess root;
        return root.path_;
    }

    SystemRootForProcess(const SystemRootForProcess&) = delete;
    SystemRootForProcess& operator=(const SystemRootForProcess&) = delete;

private:
    SystemRootForProcess() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quordmm-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        path_ = pattern;
        setenv(kSystemRootVariable, path_.c_str(), 1);
    }
    ~SystemRootForProcess() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};

}  // namespace fuzz

// The entry point every target defines: libFuzzer's, also called by the replay program of the test tree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
