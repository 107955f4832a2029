// The one exception that carries an HRESULT through the driver, and the boundary every COM-reachable entry
// runs through so that no exception leaves it.
#pragma once

#include <exception>
#include <utility>

#include "platform/com/hresult.h"

class HResultError : public std::exception {
public:
    explicit HResultError(HRESULT hr) noexcept : hr_(hr) {}
    HRESULT hr() const noexcept { return hr_; }
    const char* what() const noexcept override { return "HRESULT failure"; }

private:
    HRESULT hr_;
};

// Turns the exception in flight into an HRESULT: HResultError gives its own, std::bad_alloc gives
// E_OUTOFMEMORY, anything else E_UNEXPECTED. Call only inside a catch block.
HRESULT HResultFromCurrentException() noexcept;

// Runs `body` (returning an HRESULT) and turns any exception it throws into its HRESULT.
template <typename Body>
HRESULT CallAtComBoundary(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return HResultFromCurrentException();
    }
}
