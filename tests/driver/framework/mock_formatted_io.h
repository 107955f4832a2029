// A formatted-I/O object for the tests: every operation of the interface is a mock, answering S_OK unless a
// test says otherwise.
#pragma once

#include <gmock/gmock.h>

#include "driver/framework/formatted_io.h"

class MockFormattedIo : public IFormattedIo {
public:
#define QUOR_MOCK_IO_OPERATION(name, params) MOCK_METHOD(HRESULT, name, params, (override));
    QUOR_FORMATTED_IO_OPERATIONS(QUOR_MOCK_IO_OPERATION)
#undef QUOR_MOCK_IO_OPERATION
};
