/*
 * Expands numbered inserts in message text in one left-to-right pass, so inserted text is never
 * read again.
 */
#include "platform/msgtable/format_message.h"

namespace msgtable {

namespace {

constexpr std::size_t kMaxInsertDigits = 2;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string SubstituteInserts(std::string_view text, InsertList inserts) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (c != '%' || pos + 1 >= text.size() || text[pos + 1] < '1' || text[pos + 1] > '9') {
            out += c;
            ++pos;
            continue;
        }
        std::size_t number = 0;
        std::size_t digits = 0;
        // At most two digits are taken: "%123" is insert 12 followed by a plain "3".
        while (digits < kMaxInsertDigits && pos + 1 + digits < text.size() && IsDigit(text[pos + 1 + digits])) {
            number = number * 10 + static_cast<std::size_t>(text[pos + 1 + digits] - '0');
            ++digits;
        }
        // The first digit was 1 to 9, so number is at least 1 and number - 1 cannot wrap.
        if (number <= inserts.size()) out += inserts[number - 1];
        pos += 1 + digits;
    }
    return out;
}

}  // namespace msgtable
