/*
 * Rethrows the exception being handled so that its type picks the HRESULT; with none in flight,
 * the bare throw terminates.
 */
#include "platform/com/hresult_error.h"

#include <new>

HRESULT HResultFromCurrentException() noexcept {
    try {
        throw;
    } catch (const HResultError& error) {
        return error.hr();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
