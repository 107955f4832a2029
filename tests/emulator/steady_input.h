// A DMM that measures a steady input as the driver's own simulation measures: an Initiate takes trigger count x
// sample count readings at once (each count at least 1), every one the input's value (NaN: over range), reading i
// of the measurement stamped SampleDelay + i x SampleInterval from its start. The readings wait in the reading
// FIFO, the module is Idle, and a reset empties the FIFO. The multipoint settings are kept as the driver sends
// them, so that each measurement repeats the one before it bit for bit, readings and time stamps alike.
#pragma once

#include <cstdint>
#include <mutex>

#include "emulator/module_emulator.h"
#include "emulator/reading_fifo.h"

namespace emulator {

class SteadyInput {
public:
    explicit SteadyInput(double reading) : reading_(reading) {}

    // Answers the Initiate, the state, the reset, the FIFO and the multipoint counts and timing on one channel of
    // `chassis` from here on; this object must outlive the chassis' thread.
    void serve(ModuleEmulator& chassis, uint8_t channel);

private:
    Reply initiate();

    const double reading_;
    std::mutex mutex_;
    int32_t triggers_ = 1;
    int32_t samples_ = 1;
    double interval_ = 0.0;
    double delay_ = 0.0;
    ReadingFifo fifo_;
};

}  // namespace emulator
