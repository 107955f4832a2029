/*
 * Copies a table text in one pass, putting inserts in place of %s; inserted text is not scanned
 * again, so percent signs in it stay literal.
 */
#include "libquor/errors/message_format.h"

namespace detail {

std::string FillInserts(std::string_view text, const ErrorInserts& inserts) {
    std::string result;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone % at the very end fails the size check and is copied.
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 's') {
                if (next < inserts.values.size()) result += inserts.values[next];
                ++next;
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                result += '%';
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

}  // namespace detail
