// A whole DMM session as a program drives the instrument library: Initialize (the slot opened, the module's
// settings read back), some settings, the identity, the measurement road through the reading FIFO with and
// without time stamps, the named configurations (their directory and documents), the calibration dates, Close.
// Shared by the session's fuzz target and the program that records its seeds from the module emulator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "libquor/errors/quor_exception.h"
#include "libquor/libdmm/configuration_directory.h"
#include "libquor/libdmm/imp_dmm.h"

namespace fuzz {

// How the session opens.
enum SessionOption : uint8_t {
    kIdQuery = 0x01,
    kReset = 0x02,
    kQueryInstrStatus = 0x04,
    kFindSlot = 0x08,  // no slot list: the library asks the chassis which slot holds the DMM
};

// The slot a session with a slot list opens.
inline constexpr uint8_t kSessionSlot = 3;

namespace session_detail {

// What the steps hand on to each other.
struct Scratch {
    std::string text;
    // Scalar outputs; their values matter to no later step.
    double number = 0;
    double stampSeconds = 0;
    double stampFraction = 0;
    int32_t integer = 0;
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    std::string configuration = "Bench";  // the first name of the module's directory once it was listed
    std::vector<double> readings;
    std::vector<double> seconds;
    std::vector<double> fractions;
};

struct Step {
    const char* name;
    int32_t (*run)(ImpDmm& dmm, Scratch& scratch);
};

inline constexpr int32_t kMaxTime = 1000;
inline constexpr int32_t kNoLimit = -1;

// The steps after Initialize, in order. Every reading operation runs, so each FIFO batch form is decoded.
inline const std::array kSteps{
    Step{"firmware revision",
         [](ImpDmm& d, Scratch& s) { return d.Identity->get_InstrumentFirmwareRevision(&s.text); }},
    Step{"model", [](ImpDmm& d, Scratch& s) { return d.Identity->get_InstrumentModel(&s.text); }},
    Step{"serial number", [](ImpDmm& d, Scratch& s) { return d.Platform->get_SerialNumber(&s.text); }},
    Step{"internal temperature", [](ImpDmm& d, Scratch& s) { return d.Platform->get_InternalTemperature(&s.number); }},
    Step{"time stamp", [](ImpDmm& d, Scratch& s) { return d.GetPlatform().get_TimeStamp(&s.stampSeconds); }},
    Step{"self test", [](ImpDmm& d, Scratch& s) { return d.Utility->SelfTest(&s.integer, &s.text); }},
    Step{"error query", [](ImpDmm& d, Scratch& s) { return d.Utility->ErrorQuery(&s.integer, &s.text); }},
    Step{"configure", [](ImpDmm& d, Scratch&) { return d.Configure(1, 10.0, 0.001); }},
    Step{"bandwidth", [](ImpDmm& d, Scratch&) { return d.AC->ConfigureBandwidth(20.0, 300000.0); }},
    Step{"actual range", [](ImpDmm& d, Scratch& s) { return d.Advanced->get_ActualRange(&s.number); }},
    Step{"trigger", [](ImpDmm& d, Scratch&) { return d.Trigger->Configure(1, 0.0); }},
    Step{"multipoint", [](ImpDmm& d, Scratch&) { return d.GetTrigger().MultiPoint()->Configure(1, 5, 1, 0.0); }},
    Step{"initiate", [](ImpDmm& d, Scratch&) { return d.Measurement->Initiate(); }},
    Step{"fifo count", [](ImpDmm& d, Scratch& s) { return d.Measurement->get_FIFOCount(&s.integer); }},
    Step{"fetch", [](ImpDmm& d, Scratch& s) { return d.Measurement->Fetch(kMaxTime, &s.number); }},
    Step{"read", [](ImpDmm& d, Scratch& s) { return d.Measurement->Read(kMaxTime, &s.number); }},
    Step{"fetch time-stamped",
         [](ImpDmm& d, Scratch& s) {
             return d.Measurement->FetchTimeStamped(kMaxTime, &s.number, &s.stampSeconds, &s.stampFraction);
         }},
    Step{"read time-stamped",
         [](ImpDmm& d, Scratch& s) {
             return d.Measurement->ReadTimeStamped(kMaxTime, &s.number, &s.stampSeconds, &s.stampFraction);
         }},
    Step{"fetch multipoint",
         [](ImpDmm& d, Scratch& s) { return d.Measurement->FetchMultiPoint(kMaxTime, s.readings); }},
    Step{"read multipoint", [](ImpDmm& d, Scratch& s) { return d.Measurement->ReadMultiPoint(kNoLimit, s.readings); }},
    Step{"fetch multipoint time-stamped",
         [](ImpDmm& d, Scratch& s) {
             return d.Measurement->FetchMultiPointTimeStamped(kMaxTime, s.readings, s.seconds, s.fractions);
         }},
    Step{"read multipoint time-stamped",
         [](ImpDmm& d, Scratch& s) {
             return d.Measurement->ReadMultiPointTimeStamped(kMaxTime, s.readings, s.seconds, s.fractions);
         }},
    Step{"clear fifo", [](ImpDmm& d, Scratch&) { return d.Measurement->ClearFIFO(); }},
    Step{"abort", [](ImpDmm& d, Scratch&) { return d.Measurement->Abort(); }},
    Step{"configuration count", [](ImpDmm& d, Scratch& s) { return d.Configuration->get_Count(&s.integer); }},
    Step{"configuration list",
         [](ImpDmm& d, Scratch& s) {
             const int32_t result = d.Configuration->get_List(&s.text);
             if (result >= 0) s.configuration = SplitCommaList(s.text).front();
             return result;
         }},
    Step{"configuration exists",
         [](ImpDmm& d, Scratch& s) { return d.Configuration->Exists(s.configuration) ? 1 : 0; }},
    Step{"configuration function", [](ImpDmm& d, Scratch& s) { return d.Configuration->GetFunction(s.configuration); }},
    Step{"configuration transducer",
         [](ImpDmm& d, Scratch& s) {
             return static_cast<ImpDmmConfiguration*>(d.Configuration)->GetTransducerType(s.configuration);
         }},
    Step{"configuration load", [](ImpDmm& d, Scratch& s) { return d.Configuration->Load(s.configuration); }},
    Step{"configuration save", [](ImpDmm& d, Scratch&) { return d.Configuration->Save("Probe"); }},
    Step{"configuration delete", [](ImpDmm& d, Scratch& s) { return d.Configuration->Delete(s.configuration); }},
    Step{"configurations delete all", [](ImpDmm& d, Scratch&) { return d.Configuration->DeleteAll(); }},
    Step{"calibration date", [](ImpDmm& d, Scratch& s) { return d.Calibration->ReadDate(&s.day, &s.month, &s.year); }},
    Step{"calibration due date",
         [](ImpDmm& d, Scratch& s) { return d.Calibration->ReadDueDate(&s.day, &s.month, &s.year); }},
    Step{"calibration data",
         [](ImpDmm& d, Scratch& s) { return d.Calibration->ReadData(1001, 1, 1, 10.0, &s.number); }},
    Step{"close", [](ImpDmm& d, Scratch&) { return d.Close(); }},
};

// The step's result, or the code of the error it threw.
template <typename Run>
int32_t Outcome(Run run) {
    try {
        return run();
    } catch (const QUORException& error) {
        return error.code;
    }
}

}  // namespace session_detail

// Runs the session on a chassis at `host`; the result of each step in order. A failed Initialize ends it.
inline std::vector<int32_t> RunDmmSession(const std::string& host, uint8_t options) {
    using namespace session_detail;
    std::string optionString = (options & kQueryInstrStatus) != 0 ? "Simulate=False,QueryInstrStatus=True"
                                                                  : "Simulate=False,QueryInstrStatus=False";
    if ((options & kFindSlot) == 0) optionString += ",DriverSetup=Slots=(" + std::to_string(kSessionSlot) + ")";
    ImpDmm dmm;
    std::vector<int32_t> results{Outcome([&] {
        return dmm.Initialize("TCPIP0::" + host + "::INSTR", (options & kIdQuery) != 0, (options & kReset) != 0,
                              optionString);
    })};
    if (results.front() < 0) return results;
    Scratch scratch;
    for (const Step& step : kSteps) results.push_back(Outcome([&] { return step.run(dmm, scratch); }));
    return results;
}

}  // namespace fuzz
