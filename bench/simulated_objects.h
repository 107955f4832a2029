// What the C face benchmarks measure on: a C session and an instrument library object, each opened simulated on
// its own, and closed with the object.
#pragma once

#include <memory>

#include "ivic/QUORDmm.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/libdmm/lib_dmm.h"

namespace bench {

inline constexpr const char* kSimulatedResource = "TCPIP0::10.1.2.3::INSTR";

// A C session opened with `options`.
class SimulatedSession {
public:
    explicit SimulatedSession(const char* options) {
        opened_ = QUORDmm_InitWithOptions(const_cast<ViRsrc>(kSimulatedResource), VI_FALSE, VI_FALSE, options, &vi_) ==
                  VI_SUCCESS;
    }
    ~SimulatedSession() {
        if (opened_) static_cast<void>(QUORDmm_close(vi_));
    }
    SimulatedSession(const SimulatedSession&) = delete;
    SimulatedSession& operator=(const SimulatedSession&) = delete;

    bool ready() const { return opened_; }
    ViSession vi() const { return vi_; }

private:
    ViSession vi_ = VI_NULL;
    bool opened_ = false;
};

// A library object initialized with the library's own option text `options`.
class SimulatedLibrary {
public:
    explicit SimulatedLibrary(const char* options) : library_(CreateLibDmm()) {
        try {
            opened_ = library_->Initialize(kSimulatedResource, false, false, options) == 0;
        } catch (const QUORException&) {
            opened_ = false;
        }
    }

    bool ready() const { return opened_; }
    LibDmm& operator*() const { return *library_; }

private:
    std::unique_ptr<LibDmm> library_;
    bool opened_ = false;
};

}  // namespace bench
