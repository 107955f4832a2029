// quor_register [-u] [-i:<command line>] <module>
//
// Loads the module and calls DllRegisterServer, or DllUnregisterServer with -u. With -i it calls DllInstall
// instead, with the command line given ("-i:user" registers for the current user only) and the install flag
// false when -u is given too. Exit status 0 on success and after -h or --help (the usage on standard output),
// 1 for a bad command line, 2 when the module or its export cannot be found, 3 when the export fails (its
// HRESULT is printed, after the file and the reason when a registry hive cannot be read, is damaged or cannot be
// written).
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/com/hresult.h"
#include "platform/com/text_conversion.h"
#include "platform/registry/registry.h"

namespace {

constexpr int kBadCommandLine = 1;
constexpr int kNoModule = 2;
constexpr int kFailed = 3;
constexpr std::string_view kUnregisterOption = "-u";
constexpr std::string_view kInstallOption = "-i:";
constexpr std::string_view kHelpOptions[] = {"-h", "--help"};
constexpr const char* kUsage = "usage: %s [-u] [-i:<command line>] <module>\n";

using ServerFunction = HRESULT (*)();
using InstallFunction = HRESULT (*)(BOOL, const OLECHAR*);

struct CommandLine {
    bool help = false;
    bool unregister = false;
    bool install = false;
    std::string installText;
    const char* module = nullptr;
};

bool Parse(int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (std::ranges::find(kHelpOptions, argument) != std::end(kHelpOptions)) {
            line.help = true;
            return true;
        }
        if (argument == kUnregisterOption) {
            line.unregister = true;
        } else if (argument.starts_with(kInstallOption)) {
            line.install = true;
            line.installText = argument.substr(kInstallOption.size());
        } else if (line.module == nullptr && !argument.starts_with('-')) {
            line.module = argv[i];
        } else {
            return false;
        }
    }
    return line.module != nullptr;
}

HRESULT Call(void* module, const CommandLine& line, bool& found) {
    if (line.install) {
        auto install = reinterpret_cast<InstallFunction>(dlsym(module, "DllInstall"));
        found = install != nullptr;
        const std::u16string text = Utf16FromUtf8(line.installText);
        return found ? install(line.unregister ? 0 : 1, text.c_str()) : E_FAIL;
    }
    const char* name = line.unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto server = reinterpret_cast<ServerFunction>(dlsym(module, name));
    found = server != nullptr;
    return found ? server() : E_FAIL;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (!Parse(argc, argv, line)) {
        std::fprintf(stderr, kUsage, argv[0]);
        return kBadCommandLine;
    }
    if (line.help) {
        std::printf(kUsage, argv[0]);
        return 0;
    }
    void* module = dlopen(line.module, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", line.module, dlerror());
        return kNoModule;
    }
    bool found = false;
    const HRESULT hr = Call(module, line, found);
    dlclose(module);
    if (!found) {
        std::fprintf(stderr, "%s has no registration entry point\n", line.module);
        return kNoModule;
    }
    if (FAILED(hr)) {
        std::string cause;
        for (const std::string& fault : HiveFaults()) cause += fault + "; ";
        std::fprintf(stderr, "%s failed: %sHRESULT 0x%08X\n", line.module, cause.c_str(), static_cast<unsigned>(hr));
        return kFailed;
    }
    return 0;
}
