// Draining the DMM's reading FIFO from the module emulator on loopback: FetchMultiPointTimeStamped through
// the DMM library beside a plain blocking socket client that sends the same requests (the FIFO count, then
// batches of 2000) and reads the same replies into arrays of readings and time stamps. The printed ratio is
// the library's time over the baseline's, from the same run. The simulated multipoint Read of a million
// readings runs without I/O.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/ratio_reporter.h"
#include "emulator/dmm_commands.h"
#include "emulator/module_emulator.h"
#include "emulator/raw_client.h"
#include "emulator/reading_fifo.h"
#include "libquor/libdmm/imp_dmm.h"

namespace {

using namespace std::chrono_literals;

// The slot number is repeated as text in the library's option string, "Slots=(3)", so both must
// change together.
constexpr uint8_t kDmmChannel = 3;
constexpr auto kTimeout = 5s;
constexpr int32_t kNoLimit = -1;
// A reply carries 16 bytes per reading plus 24 more, so 2000 readings make 32,024 bytes, which
// fits the 16-bit length field of one frame.
constexpr int32_t kBatch = 2000;
constexpr double kBatchWaitSeconds = 60.0;
constexpr int64_t kLiveReadings = 100'000;
constexpr int64_t kSimulatedReadings = 1'000'000;
constexpr int32_t kSimulatedTriggers = 1000;
// Both names must match what Google Benchmark builds from the registration: function name,
// argument, then "/real_time" from UseRealTime. Changing kLiveReadings or dropping UseRealTime
// means changing these strings too.
constexpr const char* kBaseline = "BM_RawSocketFifo/100000/real_time";
constexpr const char* kLibrary = "BM_DmmFetchMultiPoint/100000/real_time";

// The readings of one fetch with their time stamps.
struct Arrays {
    std::vector<double> readings;
    std::vector<double> seconds;
    std::vector<double> fractions;
};

// The emulated chassis with its DMM in slot 3, serving the reading FIFO.
struct Chassis {
    Chassis() {
        emu.answer(kDmmChannel, kOpSlotOpen.opcode, {});
        for (const SettingCommands& row : kDmmSettings) {
            emu.answer(kDmmChannel, row.get, emulator::full_reply(row.reply, 0));
        }
        // Comes after the loop, which hands out replies made with zero, because the input setting
        // needs a value of its own.
        emu.answer(kDmmChannel, SettingRow(DmmSetting::kInput).get,
                   {.values = {emulator::Value::int32(ImpDmmMeasurement::kInputInternal)}});
        fifo.serve(emu, kDmmChannel);
    }

    // `count` readings wait in the FIFO.
    void Fill(int64_t count) {
        readings.resize(static_cast<size_t>(count));
        // Each reading is its own index, so the values are exact in a double and differ from one
        // another.
        for (size_t i = 0; i < readings.size(); ++i) readings[i] = static_cast<double>(i);
        fifo.push(readings);
    }

    emulator::ModuleEmulator emu{emulator::kDmmCommandRows};
    emulator::ReadingFifo fifo;
    std::vector<double> readings;
};

// One emulator, built on first use, serves both live benchmarks. Each iteration therefore has to
// drain what it filled, or the next one starts with readings left over.
Chassis& chassis() {
    static Chassis chassis;
    return chassis;
}

// ---- Baseline: plain socket ---------------------------------------------------------------------------------

constexpr size_t kFrameHeader = 4;
constexpr size_t kOpHeader = 8;
constexpr uint8_t kMarker = 0xB6;
constexpr uint16_t kCheckConstant = 0x3AC5;
constexpr uint16_t kArgumentsFollow = 0x0001;
constexpr double kNanosecondsPerSecond = 1e9;

// The unsigned integer of a value's size.
template <typename T>
using BitsOf = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;

// Shifting the bytes in one by one gives the same result on a host of either byte order and needs
// no alignment: 00 00 07 D0 becomes 2000. The bit_cast then reinterprets the pattern, so a double
// comes back from its eight bytes without a numeric conversion.
template <typename T>
T BigEndianAt(const uint8_t* bytes) {
    BitsOf<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<BitsOf<T>>((bits << 8) | bytes[i]);
    return std::bit_cast<T>(bits);
}

// The type of `value` decides how many bytes are written, which is why callers cast lengths to
// uint16_t: a bare size_t would write eight bytes and shift the rest of the frame. It returns the
// position after the value, so calls can be chained or nested.
template <typename T>
uint8_t* PutBigEndian(uint8_t* out, T value) {
    const auto bits = std::bit_cast<BitsOf<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(bits >> (8 * (sizeof(T) - 1 - i)));
    return out + sizeof(T);
}

class RawFifoClient {
public:
    explicit RawFifoClient(emulator::ModuleEmulator& emu) : client_(emu.host(), emu.port(), kTimeout) {}

    // The readings waiting, or -1 when the exchange failed.
    int32_t Count() {
        if (!Request(SettingRow(DmmSetting::kFifoCount).get, {}) || !Reply()) return -1;
        // The count is the second 32-bit value of the payload; the first is stepped over.
        return BigEndianAt<int32_t>(payload_.data() + sizeof(int32_t));
    }

    // One batch appended to the arrays; false when the exchange failed.
    bool Batch(int32_t wanted, Arrays& out) {
        std::array<uint8_t, sizeof(int32_t) + sizeof(double)> arguments{};
        PutBigEndian(PutBigEndian(arguments.data(), wanted), kBatchWaitSeconds);
        if (!Request(kOpDmmFetchReadings.opcode, arguments) || !Reply()) return false;
        // The payload starts with 12 bytes that are skipped, then the number of readings n, n
        // doubles, four skipped bytes, n whole seconds, four skipped bytes and n nanosecond
        // counts. For n = 2000 the doubles start at byte 16, the seconds at 16,020 and the
        // nanoseconds at 24,024.
        const uint8_t* at = payload_.data() + sizeof(int32_t) + sizeof(double);
        const auto n = static_cast<size_t>(BigEndianAt<int32_t>(at));
        at += sizeof(int32_t);
        for (size_t i = 0; i < n; ++i, at += sizeof(double)) out.readings.push_back(BigEndianAt<double>(at));
        const uint8_t* whole = at + sizeof(int32_t);
        const uint8_t* nanos = whole + n * sizeof(int32_t) + sizeof(int32_t);
        for (size_t i = 0; i < n; ++i) {
            out.seconds.push_back(BigEndianAt<int32_t>(whole + i * sizeof(int32_t)));
            // Nanoseconds become a fraction of a second: 250,000,000 gives 0.25.
            out.fractions.push_back(BigEndianAt<int32_t>(nanos + i * sizeof(int32_t)) / kNanosecondsPerSecond);
        }
        return true;
    }

private:
    // A request is two frames sent as one block: a header frame with check value, flag and opcode,
    // then an argument frame, which is sent with length 0 when there are no arguments. The count
    // request takes 16 bytes, a batch request 28.
    bool Request(uint32_t opcode, std::span<const uint8_t> arguments) {
        std::vector<uint8_t> frames(2 * kFrameHeader + kOpHeader + arguments.size());
        uint8_t* out = frames.data();
        *out++ = kMarker;
        *out++ = kDmmChannel;
        out = PutBigEndian(out, static_cast<uint16_t>(kOpHeader));
        // The check value follows the number of frames sent before on this connection: 0x3AC5 for
        // the first request, 0x3AC7 for the second, 0x3AC1 for the third. The cast keeps the low
        // 16 bits once the count outgrows them.
        out = PutBigEndian(out, static_cast<uint16_t>(sentFrames_ ^ kCheckConstant));
        out = PutBigEndian(out, kArgumentsFollow);
        out = PutBigEndian(out, opcode);
        *out++ = kMarker;
        *out++ = kDmmChannel;
        out = PutBigEndian(out, static_cast<uint16_t>(arguments.size()));
        std::memcpy(out, arguments.data(), arguments.size());
        // Counts both frames of the request, since the next check value depends on it.
        sentFrames_ += 2;
        return client_.send(frames);
    }

    // The reply's header frame, then its argument frame into payload_.
    bool Reply() {
        std::array<uint8_t, kFrameHeader + kOpHeader + kFrameHeader> heads{};
        if (!client_.receive_into(heads)) return false;
        // The argument frame's length sits at byte 14 of the 16 received, after its marker and
        // channel. Reading exactly that many bytes next leaves the stream at the start of the
        // following reply.
        payload_.resize(BigEndianAt<uint16_t>(heads.data() + kFrameHeader + kOpHeader + 2));
        return client_.receive_into(payload_);
    }

    emulator::RawClient client_;
    uint32_t sentFrames_ = 0;
    std::vector<uint8_t> payload_;
};

// Connecting happens before the loop and filling while the timer is paused, so the measured time
// is the exchanges and the decoding. For 100,000 readings that is one count request and 50 full
// batches.
void BM_RawSocketFifo(benchmark::State& state) {
    Chassis& emu = chassis();
    RawFifoClient client(emu.emu);
    Arrays out;
    for (auto _ : state) {
        state.PauseTiming();
        emu.Fill(state.range(0));
        // Clearing keeps the capacity, so later iterations append without growing the arrays
        // again.
        out.readings.clear();
        out.seconds.clear();
        out.fractions.clear();
        state.ResumeTiming();
        int32_t remaining = client.Count();
        while (remaining > 0) {
            const size_t before = out.readings.size();
            if (!client.Batch(std::min(remaining, kBatch), out)) {
                state.SkipWithError("exchange failed");
                return;
            }
            // Subtracts what the batch delivered, not what was asked for, so a short batch is
            // followed by another request for the rest.
            remaining -= static_cast<int32_t>(out.readings.size() - before);
        }
        benchmark::DoNotOptimize(out.readings.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Wall time, because waiting for the emulator's replies costs this thread no CPU time.
BENCHMARK(BM_RawSocketFifo)->Arg(20'000)->Arg(kLiveReadings)->UseRealTime();

// ---- The DMM library ----------------------------------------------------------------------------------------

void BM_DmmFetchMultiPoint(benchmark::State& state) {
    Chassis& emu = chassis();
    // A fresh library object for each run, connected outside the timed loop as the raw client is.
    ImpDmm dmm;
    if (dmm.Initialize("TCPIP0::" + emu.emu.host() + "::INSTR", false, false,
                       "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3)") != 0) {
        state.SkipWithError("no connection to the emulator");
        return;
    }
    Arrays out;
    for (auto _ : state) {
        state.PauseTiming();
        emu.Fill(state.range(0));
        state.ResumeTiming();
        // The size check makes a fetch that reports success but returns too few or too many
        // readings skip the benchmark, so it can't pass as a fast one.
        if (dmm.Measurement->FetchMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions) != 0 ||
            out.readings.size() != static_cast<size_t>(state.range(0))) {
            state.SkipWithError("fetch failed");
            return;
        }
        benchmark::DoNotOptimize(out.readings.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DmmFetchMultiPoint)->Arg(20'000)->Arg(kLiveReadings)->UseRealTime();

void BM_SimulatedMultiPointRead(benchmark::State& state) {
    ImpDmm dmm;
    LibDmmMultiPoint& multiPoint = *dmm.GetTrigger().MultiPoint();
    // The conditions run in order, so the multipoint settings are written only after the simulated
    // session has opened. Triggers times samples must give the argument: 1,000,000 is 1000
    // triggers of 1000 samples, 100,000 is 1000 of 100. An argument that is no multiple of 1000
    // would be rounded down here but counted in full as items processed.
    if (dmm.Initialize("TCPIP0::10.1.2.3::INSTR", false, false, "Simulate=True,QueryInstrStatus=False") != 0 ||
        multiPoint.put_Count(kSimulatedTriggers) != 0 ||
        multiPoint.put_SampleCount(static_cast<int32_t>(state.range(0) / kSimulatedTriggers)) != 0) {
        state.SkipWithError("no simulated DMM");
        return;
    }
    Arrays out;
    for (auto _ : state) {
        if (dmm.Measurement->ReadMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions) != 0) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(out.readings.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimulatedMultiPointRead)->Arg(100'000)->Arg(kSimulatedReadings);

}  // namespace

int main(int argc, char** argv) {
    // Only the 100,000-reading runs enter the ratio; the 20,000-reading runs and the simulated
    // read are reported on their own.
    return bench::RunWithRatio(argc, argv, kLibrary, kBaseline);
}
