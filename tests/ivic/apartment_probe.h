// Threads in a chosen COM apartment, and a probe of the apartment a thread is in.
#pragma once

#include <thread>

#include "platform/com/apartment.h"
#include "platform/com/hresult.h"

enum class Apartment { kNone, kSingleThreaded, kMultithreaded };

// Runs `body` on a new thread that is first put into `apartment`, and leaves that apartment after it.
template <typename Body>
void OnNewThread(Apartment apartment, Body body) {
    std::thread([&] {
        const DWORD kind = apartment == Apartment::kSingleThreaded ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
        const bool entered = apartment != Apartment::kNone && SUCCEEDED(CoInitializeEx(nullptr, kind));
        body();
        if (entered) CoUninitialize();
    }).join();
}

// The answers of two probing entries, each given back at once.
struct ApartmentProbe {
    HRESULT multithreaded;
    HRESULT singleThreaded;
    bool operator==(const ApartmentProbe&) const = default;
};

inline ApartmentProbe Probe() {
    const ApartmentProbe probe{CoInitializeEx(nullptr, COINIT_MULTITHREADED),
                               CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)};
    if (SUCCEEDED(probe.multithreaded)) CoUninitialize();
    if (SUCCEEDED(probe.singleThreaded)) CoUninitialize();
    return probe;
}

inline constexpr ApartmentProbe kInMultithreaded{S_FALSE, RPC_E_CHANGED_MODE};
inline constexpr ApartmentProbe kInSingleThreaded{RPC_E_CHANGED_MODE, S_FALSE};
