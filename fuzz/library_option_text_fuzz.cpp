// The instrument library's option text: standard keys, the DriverSetup part and its slot list, as
// DriverSession::ParseOptions reads them. Input: the option text.
//
// Two things the parser can do are kept out of reach: opening log files (a text naming a log key is read by
// the key readers alone, on a copy) and discovering modules on the network (no resource name is given, so
// there is no chassis to ask; the slot-list target parses resource names and slot lists with addresses).
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "libquor/session/driver_session.h"
#include "libquor/session/module_type.h"
#include "libquor/session/text_utils.h"

namespace {

DriverSession& Session() {
    static DriverSession session;
    return session;
}

// Keys whose value is a file path, which the parser leaves as written.
constexpr std::string_view kPathKeys[] = {"logfile=", "selftestlog="};

// One item as the parser matches its keys: without blanks and lower-cased, except that a path key's value keeps
// its case and inner blanks, only the blanks around it dropped.
std::string FoldedItem(std::string_view item) {
    std::string folded(item);
    RemoveChar(folded, ' ');
    ToLower(folded);
    for (std::string_view key : kPathKeys) {
        const size_t keyAt = folded.find(key);
        if (keyAt == std::string::npos) continue;
        const size_t valueAt = keyAt + key.size();
        // Only blanks were removed, so the "=" that ends the key is the item's same-numbered one.
        size_t separatorAt = item.find('=');
        for (auto before = std::count(folded.begin(), folded.begin() + valueAt, '='); before > 1; --before) {
            separatorAt = item.find('=', separatorAt + 1);
        }
        std::string_view value = item.substr(separatorAt + 1);
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        value = value.substr(0, value.find_last_not_of(' ') + 1);
        folded.resize(valueAt);
        folded += value;
        break;
    }
    return folded;
}

// The text as the parser sees it, item by item.
std::string Folded(std::string_view text) {
    std::string folded;
    for (;;) {
        const size_t comma = text.find(',');
        folded += FoldedItem(text.substr(0, comma));
        if (comma == std::string_view::npos) return folded;
        folded += ',';
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DriverSession& session = Session();
    const std::string text(fuzz::Text(data, size));
    std::string folded = Folded(text);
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
