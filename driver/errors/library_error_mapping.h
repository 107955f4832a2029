// Turning the outcome of an instrument-library call (its error record) into the HRESULT of a COM member and,
// for anything but success, the thread's error object with the driver's message text.
#pragma once

#include <span>

#include "driver/errors/library_error_table.h"
#include "driver/framework/node.h"
#include "libquor/errors/quor_exception.h"

// Code 0: S_OK and no report, `found` set. Else the first row of `table` with the record's code is reported
// through `node` with as many of the record's inserts as the row says, `found` set; no row: 0, `found` clear.
HRESULT ReportLibraryError(CNode& node, const QUORException& record, std::span<const LibraryErrorTable> table,
                           bool& found);

// Negative codes through the inherent table, then every code through the DMM table; anything else becomes the
// driver message 0x32 with the library's message text.
HRESULT MapLibraryError(CNode& node, const QUORException& record);
