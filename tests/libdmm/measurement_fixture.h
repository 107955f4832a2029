// A connected DMM whose emulated module keeps a reading FIFO, starts measurements on request and reports
// itself Idle, unless a test scripts otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "dmm_fixture.h"
#include "emulator/reading_fifo.h"

// The arrays of a time-stamped multipoint operation.
struct ReadingArrays {
    std::vector<double> readings;
    std::vector<double> seconds;
    std::vector<double> fractions;
};

class MeasurementTest : public DmmTest {
protected:
    static constexpr int32_t kStateIdle = 1000;

    void SetUp() override {
        InitializeLive();
        fifo_.serve(chassis_, kDmmChannel);
        chassis_.answer(kDmmChannel, kOpDmmInitiate.opcode, {});
        chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kState).get,
                        {.values = {emulator::Value::int32(kStateIdle)}});
    }

    // `count` readings 0.5, 1.5, 2.5, ... wait in the FIFO.
    std::vector<double> Waiting(int32_t count) {
        std::vector<double> readings;
        for (int32_t i = 0; i < count; ++i) readings.push_back(i + 0.5);
        fifo_.push(readings);
        return readings;
    }

    // The reading counts and the waits (seconds) of the batch requests, in order.
    std::vector<int32_t> BatchCounts() const {
        std::vector<int32_t> counts;
        for (const emulator::Request& request : RequestsFor(kOpDmmFetchReadings.opcode)) {
            counts.push_back(request.fields.at(0).as_int32());
        }
        return counts;
    }
    std::vector<double> BatchWaits() const {
        std::vector<double> waits;
        for (const emulator::Request& request : RequestsFor(kOpDmmFetchReadings.opcode)) {
            waits.push_back(request.fields.at(1).as_real());
        }
        return waits;
    }

    emulator::ReadingFifo fifo_;
};
