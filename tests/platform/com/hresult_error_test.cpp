/*
 * Checks that CallAtComBoundary hands back a returned HRESULT unchanged, even the success code
 * S_FALSE, and turns what the callable throws into a failure code.
 */
#include "platform/com/hresult_error.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

TEST(ComBoundary, TurnsEachExceptionIntoItsHResult) {
    EXPECT_EQ(CallAtComBoundary([] { return S_FALSE; }), S_FALSE);
    // The return type is spelled out because a lambda that only throws would otherwise deduce
    // void.
    EXPECT_EQ(CallAtComBoundary([]() -> HRESULT { throw HResultError(E_INVALIDARG); }), E_INVALIDARG);
    EXPECT_EQ(CallAtComBoundary([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_EQ(CallAtComBoundary([]() -> HRESULT { throw std::runtime_error("x"); }), E_UNEXPECTED);
    EXPECT_EQ(CallAtComBoundary([]() -> HRESULT { throw 42; }), E_UNEXPECTED);
}

}  // namespace
