/*
 * Maps a library error record onto the node's error reporter. MapLibraryError tries the inherent
 * table for negative codes, then the DMM table, and falls back to the library's own text; the
 * found flag, not the HRESULT, tells it when to stop. Code 0x00020001, for instance, is positive,
 * so it skips the inherent table and matches kMsgOverRange in the second.
 */
#include "driver/errors/library_error_mapping.h"

#include <array>
#include <string>
#include <string_view>

#include "libquor/errors/library_codes.h"

namespace {

constexpr std::size_t kMaxInserts = 3;
constexpr std::string_view kDriverPrefix = "QUORDmm: ";

// A file that the library refused for a reason of its own (a log on a traced file), named with that reason. Out of
// the way of the calls that succeed, which pass MapLibraryError too.
[[gnu::cold, gnu::noinline]] HRESULT ReportRefusedFile(CNode& node, const QUORException& record) {
    return node.GetErrorReporter()->ReportError(record.code, std::string(kDriverPrefix) + record.inserts.values[0]);
}

}  // namespace

HRESULT ReportLibraryError(CNode& node, const QUORException& record, std::span<const LibraryErrorTable> table,
                           bool& found) {
    found = true;
    if (record.code == 0) return S_OK;
    for (const LibraryErrorTable& row : table) {
        if (row.libraryCode != record.code) continue;
        // Checked before first() below, which must not be asked for more than the three views.
        // found stays set, so no other table is tried.
        if (row.insertCount < 0 || row.insertCount > static_cast<int32_t>(kMaxInserts)) {
            return node.ReportInvalidValue("ReportLibraryError", "library arguments count", LONG{row.insertCount});
        }
        // The views point into the record, which has to outlive the report.
        const std::array<std::string_view, kMaxInserts> inserts{record.inserts.values[0], record.inserts.values[1],
                                                                record.inserts.values[2]};
        return node.GetErrorReporter()->ReportV(static_cast<uint32_t>(row.messageId),
                                                InsertList(inserts).first(static_cast<std::size_t>(row.insertCount)));
    }
    found = false;
    return S_OK;
}

HRESULT MapLibraryError(CNode& node, const QUORException& record) {
    bool found = false;
    if (record.code < 0) {
        // With no reason in the first insert, this code takes the ordinary table route.
        if (record.code == codes::kCannotOpenFile && !record.inserts.values[0].empty()) {
            return ReportRefusedFile(node, record);
        }
        const HRESULT hr = ReportLibraryError(node, record, kInherentLibraryErrors, found);
        if (found) return hr;
    }
    // Code 0 also comes through here and leaves with S_OK before any row is compared.
    const HRESULT hr = ReportLibraryError(node, record, kDmmLibraryErrors, found);
    if (found) return hr;
    return node.ReportErrorId(kMsgDriverMessage, record.message);
}
