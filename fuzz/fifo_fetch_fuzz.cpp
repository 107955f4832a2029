// Fetches of the reading FIFO in several batches, through the DMM library's reader, against a module that sends a batch
// reply twice, holds one back, drops it, falls silent for a whole call or for calls in a row whose replies then come in
// one burst, and sends equal batches now and then (fifo_module.h). A fetch that succeeds must hand out exactly the
// readings of the replies to its own batch requests, in order: never a copy, nor the reply of another batch. A fetch in
// the Read form ends with the module's state query, as the library's Read does; one in the Fetch form ends with its
// last batch; the fetches of a run are those of one session, each a call of its own. Where README.md says a fetch
// cannot tell, once a copy landed after one of its requests went out, neither that fetch nor any later one of the run
// is judged: when it ends in the Fetch form, when a batch request of its own got no reply (which the copy makes up
// for), or when it fails otherwise than by meeting the copy (the reply the copy displaced may then still come). A fetch
// must not fail either while the module answers soundly (no copy so far, and every request of the fetch answered at
// once, once, with no more readings than asked), whatever replies it lost or held back before, unless a batch brought
// no reading (the fetch then ends with the module's Max Time Exceeded) or, once as many sends in a row as there are
// resynchronising queries got no answer (so that every query may be owed: the channel keeps the stack's five), a
// request of an operation given up on waits, unsent, for late replies, and the fetch fails with the time-out. Input:
// one byte of module behaviour (bits 0-5: the most bytes one receive takes, 0 for no limit; bit 7: eight fetches, else
// three), one byte per fetch (bit 7: the Read form; bits 0-6: the readings asked for, 0 for all that wait), then the
// module's script.
#include <cstdlib>
#include <iterator>
#include <vector>

#include "fifo_module.h"
#include "fuzz_support.h"
#include "libquor/libdmm/dmm_commands.h"
#include "libquor/libdmm/dmm_fifo.h"
#include "libquor/session/driver_session.h"
#include "libquor/stack/command_pair.h"
#include "libquor/stack/stack_status.h"
#include "reply_check.h"

namespace {

constexpr int32_t kFewFetches = 3;
constexpr int32_t kManyFetches = 8;
constexpr uint8_t kChunkMask = 0x3F;
constexpr uint8_t kMany = 0x80;
constexpr uint8_t kReadForm = 0x80;
constexpr uint8_t kCountMask = 0x7F;
// Every batch lets the module wait no time, so the first that brings nothing ends the fetch.
constexpr int32_t kBudget = 0;
// Sends in a row without an answer after which every resynchronising query may be owed: each went out in one.
constexpr size_t kQueriesSpent = std::size(kStackResyncQueries);

// The state query that ends a Read's fetch, and what it makes of the fetch's result.
int32_t CloseAsARead(StackContext* context, const BatchReplyWatch& watch, int32_t result) {
    const SettingCommands& row = SettingRow(DmmSetting::kState);
    int32_t state = 0;
    if (send_command(context, 0, row.get, GetRequestFormat(row)) == 0) {
        static_cast<void>(receive_command(context, 0, row.get, row.reply, state));
    }
    return watch.Met(context) ? kStackResponseMismatch : result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t fetches = (data[0] & kMany) != 0 ? kManyFetches : kFewFetches;
    const size_t preamble = 1 + static_cast<size_t>(fetches);
    if (size < preamble) return 0;
    fuzz::FifoModule module(fuzz::Text(data + preamble, size - preamble), data[0] & kChunkMask);
    DriverSession session;
    ConnectionManager& connections = session.GetConnectionManager();
    if (connections.Connect({SlotRecord("127.0.0.9", kModuleTypeDmm, 3)}, ConnectionManager::kSkipTypeCheck, 1) != 0) {
        std::abort();
    }
    ImpDmmState state;
    state.dmmSlot = 0;
    bool blind = false;
    for (int32_t fetch = 0; fetch < fetches; ++fetch) {
        const uint8_t plan = data[1 + fetch];
        const int32_t count = (plan & kCountMask) == 0 ? FifoReader::kAllWaiting : plan & kCountMask;
        module.BeginFetch();
        const size_t first = module.Requests();
        const ConnectionManager::Call call(connections);
        std::vector<double> readings;
        BatchReplyWatch watch;
        DmmFifo fifo(session, state, readings, nullptr, watch);
        int32_t result = fifo.Read(count, kBudget);
        if ((plan & kReadForm) != 0 && result >= 0) result = CloseAsARead(connections.GetContext(0), watch, result);
        if (result < 0 && module.SoundSince(first)) {
            const bool excused = (result == DmmFifo::kMaxTimeExceeded && module.EmptySince(first)) ||
                                 (result == kStackTimeout && module.LongestUnanswered() >= kQueriesSpent);
            fuzz::Expect(excused, "a fetch failed though the module answered it soundly");
        }
        const bool unseen =
            (plan & kReadForm) == 0 || module.DroppedSince(first) || (result < 0 && result != kStackResponseMismatch);
        blind = blind || (module.CopiedLaterSince(first) && unseen);
        if (result < 0 || blind) continue;

        std::vector<double> own;
        for (const fuzz::FifoModule::Batch& batch : module.Batches()) {
            if (batch.request >= first) own.insert(own.end(), batch.readings.begin(), batch.readings.end());
        }
        fuzz::Expect(readings == own, "a fetch that succeeded handed out readings that its batches were not sent");
    }
    return 0;
}
