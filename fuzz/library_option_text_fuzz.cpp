// The instrument library's option text: standard keys, the DriverSetup part and its slot list, as
// DriverSession::ParseOptions reads them. Input: the option text.
//
// Two things the parser can do are kept out of reach: opening log files (a text naming a log key is read by
// the key readers alone, on a copy) and discovering modules on the network (no resource name is given, so
// there is no chassis to ask; the slot-list target parses resource names and slot lists with addresses).
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/matchable_text.h"
#include "libquor/session/module_type.h"

namespace {

DriverSession& Session() {
    static DriverSession session;
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DriverSession& session = Session();
    const std::string text(fuzz::Text(data, size));
    std::string folded = MatchableText(text);
    if (folded.find("log") != std::string::npos) {
        std::string value;
        int32_t number = 0;
        bool flag = false;
        static_cast<void>(session.ParseStringOption("logfile", &folded, &value));
        static_cast<void>(session.ParseStringOption("selftestlogmode", &folded, &value));
        static_cast<void>(session.ParseIntOption("loglevel", &folded, &number));
        static_cast<void>(session.ParseBoolOption("debugprint", &folded, &flag));
    } else {
        std::vector<SlotRecord> slots;
        for (const bool defaultSlot : {true, false}) {
            const int32_t status = session.ParseOptions(kModuleTypeDmm, std::string(), text, &slots, defaultSlot);
            if (status != 0 && !slots.empty()) abort();
        }
    }
    session.GetErrorQueue().Clear();
    return 0;
}
