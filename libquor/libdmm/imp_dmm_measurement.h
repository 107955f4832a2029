// The measurement road of the DMM: starting, triggering and aborting a measurement, the reading FIFO and the
// input connector, and readings one at a time or as arrays, with or without time stamps. While simulating,
// readings are made up from the cached range and the multipoint timing.
#pragma once

#include <cstdint>
#include <vector>

#include "libquor/inherent/property_entry.h"
#include "libquor/libdmm/cached_setting.h"
#include "libquor/libdmm/dmm_fifo.h"
#include "libquor/libdmm/imp_dmm_state.h"
#include "libquor/libdmm/lib_dmm_capabilities.h"
#include "libquor/libdmm/reading_generator.h"
#include "libquor/session/driver_session.h"

class ImpDmm;

class ImpDmmMeasurement : public LibDmmMeasurement {
public:
    // QUORDmmInputSelectEnum.
    static constexpr int32_t kInputInternal = 1000;
    static constexpr int32_t kInputFrontPanel = 1001;
    // The module gives no value before it is asked; a simulated DMM starts on the backplane input.
    static constexpr int32_t kDefaultInput = kInputInternal;
    // Trigger and sample counts above this, or below 0, count as this many in a multipoint Read.
    static constexpr int32_t kMaxMultiPointCount = 10000;

    // `dmm` leads to the multipoint settings and the platform state that readings depend on.
    ImpDmmMeasurement(DriverSession& session, ImpDmmState& state, ImpDmm& dmm);

    int32_t Initiate() override;
    int32_t SendSoftwareTrigger() override;
    int32_t Abort() override;
    bool IsOverRange(double value) override;
    // The Fetch forms take what the FIFO holds; the Read forms Initiate first and, once the readings are in,
    // require the module back in Idle (0x80020001 otherwise, the readings delivered all the same). Single
    // readings write their outputs only on success; the arrays keep whatever arrived.
    int32_t Fetch(int32_t maxTimeMilliseconds, double* reading) override;
    int32_t Read(int32_t maxTimeMilliseconds, double* reading) override;
    int32_t FetchTimeStamped(int32_t maxTimeMilliseconds, double* reading, double* timeSeconds,
                             double* timeFraction) override;
    int32_t ReadTimeStamped(int32_t maxTimeMilliseconds, double* reading, double* timeSeconds,
                            double* timeFraction) override;
    int32_t FetchMultiPoint(int32_t maxTimeMilliseconds, std::vector<double>& readings) override;
    // Asks for trigger count x sample count readings.
    int32_t ReadMultiPoint(int32_t maxTimeMilliseconds, std::vector<double>& readings) override;
    int32_t FetchMultiPointTimeStamped(int32_t maxTimeMilliseconds, std::vector<double>& readings,
                                       std::vector<double>& timeSeconds, std::vector<double>& timeFraction) override;
    int32_t ReadMultiPointTimeStamped(int32_t maxTimeMilliseconds, std::vector<double>& readings,
                                      std::vector<double>& timeSeconds, std::vector<double>& timeFraction) override;
    int32_t ClearFIFO() override;
    // Written whenever the exchange was tried; 0 when nothing was decoded.
    int32_t get_FIFOCount(int32_t* val) override;
    // An input the enumeration does not know gives 0x80024005 and changes nothing.
    int32_t get_Input(int32_t* val) override;
    int32_t put_Input(int32_t val) override;

    PropertyEntry<LibDmmMeasurement, int32_t> FIFOCount;
    PropertyEntry<LibDmmMeasurement, int32_t> Input;

private:
    // The outputs of a single-reading operation.
    struct SingleReading {
        double* reading;
        bool timeStamped = false;
        double* seconds = nullptr;
        double* fraction = nullptr;
    };

    // How a reading operation differs from the others.
    enum class Form { kFetch, kRead };

    int32_t ReadSingle(const char* operation, Form form, int32_t maxTimeMilliseconds, SingleReading out);
    int32_t ReadArrays(const char* operation, Form form, int32_t maxTimeMilliseconds, std::vector<double>& readings,
                       TimeStamps* stamps);
    // One reading into `out`; a fetch that ends without error but without a reading gives 0x80020001.
    [[nodiscard]] int32_t FetchFirst(int32_t maxTimeMilliseconds, SingleReading out);
    // The shared fetch of every reading operation: empties the arrays and fills them with `count` readings
    // (kAllWaiting: what the FIFO holds), from the module or made up; no trace, no report of its own.
    [[nodiscard]] int32_t FetchReadings(int32_t maxTimeMilliseconds, int32_t count, std::vector<double>& readings,
                                        TimeStamps* stamps);
    [[nodiscard]] int32_t Simulate(int32_t count, std::vector<double>& readings, TimeStamps* stamps);
    // Trigger count x sample count, each clamped to kMaxMultiPointCount.
    [[nodiscard]] int32_t MultiPointCount(int32_t* count);
    // What a Read whose readings are in gives: `result`, or 0x80020001 unless the module is back in Idle, or
    // 0xBAAD0026 once the fetch met a batch reply that none of its batches could own.
    [[nodiscard]] int32_t AfterRead(int32_t result);

    DmmLink link_;
    ImpDmm& dmm_;
    int32_t input_ = kDefaultInput;
    ReadingGenerator generator_;
    // The last fetch's, which the state query of a Read closes.
    BatchReplyWatch lastFetch_;
};
