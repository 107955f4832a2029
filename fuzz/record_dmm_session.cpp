// Records the seeds of the dmm_session target from the module emulator, and checks the ones in the tree.
//
//   quor_record_dmm_session <corpus folder> [--write]
//
// Each seed is a whole session (dmm_session.h) against an emulated chassis whose DMM opens, takes every setting,
// reads its settings back (zeros, but for five samples of one trigger a read), measures into its reading FIFO
// (each Initiate adds ten readings, so that each form of fetch finds some), keeps two
// named configurations and knows its calibration dates. The driver's connections run through a tap on the memory
// network to the emulator on loopback; the replies it brought, in the order of the requests, are the seed's
// script. The same session run again on the scripted module must end every step as the live one did. Without
// --write the folder's seeds must be those recordings (after a change of the session or the protocol, record
// them anew); with it they are written.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dmm_session.h"
#include "emulator/dmm_commands.h"
#include "emulator/module_emulator.h"
#include "emulator/reading_fifo.h"
#include "emulator/system_commands.h"
#include "libquor/inherent/identity_commands.h"
#include "libquor/session/module_type.h"
#include "scripted_module.h"

namespace {

using emulator::Reply;
using emulator::Value;

constexpr uint8_t kClosesWhenSpent = 0x40;
constexpr int kReplyWaitMilliseconds = 5000;
constexpr int32_t kStateIdle = ImpDmmPlatform::kStateIdle;
constexpr int kReadingsPerInitiate = 10;
constexpr int32_t kSamplesPerRead = 5;

// A connection of the driver, made real to the emulator at its first send.
struct TappedConnection {
    int fd = -1;
    fuzz::OperationReader requests;
    fuzz::OperationReader replies;
    size_t requestCount = 0;
    std::vector<std::string> records;  // one per reply, in arrival order
};

class Tap final : public winsock_testing::MemoryNetwork {
public:
    explicit Tap(const emulator::ModuleEmulator& chassis) : chassis_(chassis) {
        winsock_testing::InstallMemoryNetwork(this);
    }
    Tap(const Tap&) = delete;
    Tap& operator=(const Tap&) = delete;
    ~Tap() override {
        winsock_testing::InstallMemoryNetwork(nullptr);
        for (auto& [socket, connection] : connections_) {
            if (connection.fd >= 0) ::close(connection.fd);
        }
    }

    int Send(winsock::SOCKET socket, const char* bytes, int length) override {
        TappedConnection& connection = Connection(socket);
        connection.requests.Take({bytes, static_cast<size_t>(length)}, [&](const fuzz::OperationReader::Operation&) {
            order_.emplace_back(socket, connection.requestCount++);
        });
        for (int sent = 0; sent < length;) {
            const ssize_t now = ::send(connection.fd, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
            if (now <= 0) return -1;
            sent += static_cast<int>(now);
        }
        return length;
    }

    int Receive(winsock::SOCKET socket, char* bytes, int length) override {
        TappedConnection& connection = Connection(socket);
        const ssize_t received = ::recv(connection.fd, bytes, static_cast<size_t>(length), MSG_DONTWAIT);
        if (received < 0) return -1;
        connection.replies.Take(
            {bytes, static_cast<size_t>(received)},
            [&](const fuzz::OperationReader::Operation& reply) { connection.records.push_back(Record(reply)); });
        return static_cast<int>(received);
    }

    // Waits for the emulator's reply: the driver's wait in memory costs it no time.
    bool Readable(winsock::SOCKET socket) override {
        pollfd entry{Connection(socket).fd, POLLIN, 0};
        return ::poll(&entry, 1, kReplyWaitMilliseconds) > 0;
    }

    int Available(winsock::SOCKET socket) override {
        int available = 0;
        return ::ioctl(Connection(socket).fd, FIONREAD, &available) == 0 ? available : 0;
    }

    // For each request in the order the driver sent them, the reply its connection brought (silence if none).
    std::string Script() const {
        std::string script;
        for (const auto& [socket, index] : order_) {
            const TappedConnection& connection = connections_.at(socket);
            script += index < connection.records.size() ? connection.records[index]
                                                        : Header(fuzz::ScriptedModule::kSilent, 0);
        }
        return script;
    }

private:
    static std::string Header(uint8_t mode, size_t length) {
        return {static_cast<char>(mode), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    }

    static std::string Record(const fuzz::OperationReader::Operation& reply) {
        if ((reply.flags & kOpHeaderArgumentsFollow) == 0) return Header(fuzz::ScriptedModule::kBare, 0);
        return Header(fuzz::ScriptedModule::kWellFormed, reply.arguments.size()) + reply.arguments;
    }

    TappedConnection& Connection(winsock::SOCKET socket) {
        TappedConnection& connection = connections_[socket];
        if (connection.fd < 0) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(chassis_.port());
            connection.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (connection.fd < 0 || ::inet_pton(AF_INET, chassis_.host().c_str(), &address.sin_addr) != 1 ||
                ::connect(connection.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                std::perror("connecting to the emulator");
                std::exit(1);
            }
        }
        return connection;
    }

    const emulator::ModuleEmulator& chassis_;
    std::map<winsock::SOCKET, TappedConnection> connections_;
    std::vector<std::pair<winsock::SOCKET, size_t>> order_;
};

// The emulated DMM of every recording, in the slot behind `channel`; `next` is the value of its next reading.
void ScriptDmm(emulator::ModuleEmulator& chassis, emulator::ReadingFifo& fifo, double& next, uint8_t channel) {
    for (const uint8_t ch : {uint8_t{0}, channel}) {
        for (const CommandRow& row : {kOpSlotOpen, kOpSlotClose, kOpScanClear, kOpReset})
            chassis.answer(ch, row.opcode, {});
        chassis.answer(ch, kOpErrorQuery.opcode, emulator::full_reply(kOpErrorQuery.reply, 0));
        chassis.answer(ch, kOpGetErrorCount.opcode, emulator::full_reply(kOpGetErrorCount.reply, 0));
    }
    for (const SettingCommands& row : kDmmSettings) {
        chassis.answer(channel, row.get, emulator::full_reply(row.reply, 0));
        if (row.set != SettingCommands::kNoSetter) chassis.answer(channel, row.set, {});
    }
    chassis.answer(channel, SettingRow(DmmSetting::kInput).get,
                   {.values = {Value::int32(ImpDmmMeasurement::kInputInternal)}});
    chassis.answer(channel, SettingRow(DmmSetting::kState).get, {.values = {Value::int32(kStateIdle)}});
    chassis.answer(channel, SettingRow(DmmSetting::kMultiPointCount).get, {.values = {Value::int32(1)}});
    chassis.answer(channel, SettingRow(DmmSetting::kSampleCount).get, {.values = {Value::int32(kSamplesPerRead)}});
    chassis.answer(channel, SettingRow(DmmSetting::kSerialNumber).get, {.values = {Value::int32(770012)}});
    chassis.answer(channel, kOpGetSlotIdentity.opcode,
                   {.values = {Value::text("KZ7700 slot"), Value::text("kz7700-dmm")}});
    chassis.answer(0, kOpGetFirmwareRevision.opcode, {.values = {Value::text("fw 1.2")}});
    chassis.answer(0, kOpGetModel.opcode, {.values = {Value::text("KZ7700")}});
    chassis.answer(channel, kOpSelfTest.opcode, {.values = {Value::int32(0), Value::text("Self test passed")}});
    chassis.answer(channel, kOpDmmGetTimeStamp.opcode, {.values = {Value::int32(12), Value::int32(500'000'000)}});
    chassis.handle(channel, kOpDmmInitiate.opcode, [&fifo, &next](const emulator::Request&) {
        std::vector<double> readings;
        for (int i = 0; i < kReadingsPerInitiate; ++i) readings.push_back(next++);
        fifo.push(readings);
        return Reply{};
    });
    for (const CommandRow& row : {kOpDmmAbort, kOpDmmClearFifo, kOpDmmLoadConfiguration, kOpDmmSaveConfiguration,
                                  kOpDmmDeleteConfiguration, kOpDmmDeleteAllConfigurations}) {
        chassis.answer(channel, row.opcode, {});
    }
    fifo.serve(chassis, channel);
    const std::vector<int32_t> ids{7, 8};
    chassis.answer(channel, kOpDmmGetConfigurationDirectory.opcode,
                   {.values = {Value::int32(2), Value::text("Bench,Probe"), Value::int32s(ids)}});
    chassis.handle(channel, kOpDmmGetConfigurationText.opcode, [](const emulator::Request& request) {
        const std::string name = request.fields.at(0).as_text();
        const char* function = name == "Bench" ? "DC Volts" : "Temperature";
        return Reply{.values = {Value::text("{\"" + name + "\": {\"Function\": \"" + function +
                                            "\", \"Transducer Type\": \"Thermocouple\"}}")}};
    });
    chassis.answer(channel, kOpDmmReadCalDate.opcode,
                   {.values = {Value::int32(2024), Value::int32(12), Value::int32(24)}});
    chassis.answer(channel, kOpDmmReadCalDueDate.opcode,
                   {.values = {Value::int32(2026), Value::int32(6), Value::int32(1)}});
    chassis.answer(channel, kOpDmmReadCalData.opcode, {.values = {Value::int32(0x3F800000)}});
}

struct Seed {
    const char* name;
    uint8_t options;
    uint8_t channel;  // of the DMM
};

constexpr Seed kSeeds[] = {
    {"emulator-session", 0, fuzz::kSessionSlot},
    {"emulator-session-id-query-reset-status-query", fuzz::kIdQuery | fuzz::kReset | fuzz::kQueryInstrStatus,
     fuzz::kSessionSlot},
    {"emulator-session-found-slot", fuzz::kFindSlot, 2},
};

struct Recording {
    std::vector<int32_t> results;
    std::string input;
};

Recording Record(const Seed& seed) {
    double next = 0.5;
    emulator::ReadingFifo fifo;
    emulator::ModuleEmulator chassis(emulator::kDmmCommandRows);
    ScriptDmm(chassis, fifo, next, seed.channel);
    // What the slots hold when the library asks: the chassis, a switch, the DMM, then no more.
    const std::vector<std::pair<uint8_t, int32_t>> slots{
        {0, kModuleTypeInstrument}, {1, kModuleTypeSwitch}, {seed.channel, kModuleTypeDmm}};
    for (const auto& [channel, type] : slots)
        chassis.answer(channel, kOpGetModuleType.opcode, {.values = {Value::int32(type)}});
    chassis.answer(static_cast<uint8_t>(seed.channel + 1), kOpGetModuleType.opcode,
                   {.values = {Value::int32(kModuleTypeEndOfSlots)}});
    Recording recording;
    Tap tap(chassis);
    recording.results = fuzz::RunDmmSession(chassis.host(), seed.options);
    recording.input = std::string{static_cast<char>(kClosesWhenSpent), static_cast<char>(seed.options)} + tap.Script();
    return recording;
}

std::vector<int32_t> Replay(const std::string& input) {
    fuzz::ScriptedModule module(std::string_view(input).substr(2), 0, true);
    return fuzz::RunDmmSession("127.0.0.9", static_cast<uint8_t>(input[1]));
}

std::string Results(const std::vector<int32_t>& results) {
    std::string text;
    for (const int32_t result : results) text += " " + std::to_string(result);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--write")) {
        std::fprintf(stderr, "usage: %s <corpus folder> [--write]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool write = argc == 3;
    int failures = 0;
    for (const Seed& seed : kSeeds) {
        const Recording recording = Record(seed);
        const std::vector<int32_t> replayed = Replay(recording.input);
        // A seed is a working session: every step ran and none failed.
        const bool whole =
            recording.results.size() == 1 + fuzz::session_detail::kSteps.size() &&
            std::all_of(recording.results.begin(), recording.results.end(), [](int32_t result) { return result >= 0; });
        if (!whole || replayed != recording.results) {
            std::fprintf(stderr, "%s: live%s\n%s: scripted%s\n", seed.name, Results(recording.results).c_str(),
                         seed.name, Results(replayed).c_str());
            ++failures;
            continue;
        }
        const std::filesystem::path file = folder / seed.name;
        if (write) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << recording.input;
        } else {
            std::ifstream in(file, std::ios::binary);
            const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (kept != recording.input) {
                std::fprintf(stderr, "%s differs from today's recording: record the seeds anew with --write\n",
                             file.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
