// The C functions of the driver's library loaded with dlopen, as programs that load drivers find them, for the test
// programs that load it so and never link it: a linked library is loaded, and has built what it builds at load,
// before anything of the program's own. Such a program names the library's file in QUOR_LIBRARY, sets gMode, which
// starts every line it prints, and ends with 1 at the first answer it did not expect.
#pragma once

#include <QUORDmm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace loaded_driver {

inline const char* gMode = "";

// The functions the programs call, found in the loaded library.
struct Functions {
    decltype(&QUORDmm_InitWithOptions) InitWithOptions;
    decltype(&QUORDmm_close) close;
    decltype(&QUORDmm_GetError) GetError;
    decltype(&QUORDmm_SetAttributeViReal64) SetAttributeViReal64;
    decltype(&QUORDmm_GetAttributeViReal64) GetAttributeViReal64;
    decltype(&QUORDmm_Read) Read;
};
inline Functions gDmm{};

inline ViRsrc Resource() {
    return const_cast<ViRsrc>("TCPIP0::127.0.0.1::INSTR");
}

inline void Expect(bool holds, const char* what, ViStatus status) {
    if (holds) return;
    std::printf("%s: %s gave 0x%08X\n", gMode, what, static_cast<unsigned>(status));
    std::fflush(stdout);
    _exit(1);
}

template <typename Function>
void Find(void* library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function != nullptr) return;
    std::printf("%s: %s not found\n", gMode, name);
    _exit(1);
}

// Loads the library and finds its functions; the handle is the caller's to give back.
inline void* Load() {
    void* library = dlopen(QUOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::printf("%s: %s\n", gMode, dlerror());
        _exit(1);
    }
#define QUOR_FIND(name) Find(library, gDmm.name, "QUORDmm_" #name)
    QUOR_FIND(InitWithOptions);
    QUOR_FIND(close);
    QUOR_FIND(GetError);
    QUOR_FIND(SetAttributeViReal64);
    QUOR_FIND(GetAttributeViReal64);
    QUOR_FIND(Read);
#undef QUOR_FIND
    return library;
}

// A session opened with `options`, which must succeed.
inline ViSession Open(const char* options) {
    ViSession vi = VI_NULL;
    const ViStatus status = gDmm.InitWithOptions(Resource(), VI_FALSE, VI_FALSE, options, &vi);
    Expect(status == VI_SUCCESS, "an init", status);
    return vi;
}

inline ViSession OpenSimulated() {
    return Open("Simulate=True");
}

}  // namespace loaded_driver
