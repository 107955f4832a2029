// How the transport looks a chassis address up, seen from the C library's side: this program's own getaddrinfo
// records each look-up and passes it on. An address written in numbers must be read without the name service, the
// look-up of the system's interfaces and the sorting of results, which take locks of the C library that a fork
// would leave held in the child; a name is looked up as the system looks names up.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "libquor/stack/stack.h"
#include "libquor/stack/stack_internal.h"

namespace {

struct LookUp {
    std::string host;
    std::optional<addrinfo> hints;  // none: the system's defaults
};

std::vector<LookUp> lookUps;

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) noexcept {
    using Function = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "getaddrinfo"));
    lookUps.push_back({node != nullptr ? node : "", hints != nullptr ? std::optional(*hints) : std::nullopt});
    return next(node, service, hints, result);
}

namespace {

class AddressLookUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(socket_startup(), 0);
        lookUps.clear();
    }
    void TearDown() override {
        static_cast<void>(socket_close(&socket_));
        static_cast<void>(socket_cleanup());
    }

    int32_t Connect(const char* host) {
        std::strncpy(socket_.host, host, sizeof socket_.host - 1);
        socket_.port = kDefaultStackPort;
        return socket_connect(&socket_);
    }

    StackSocket socket_;
};

// The one look-up of a numeric address takes none of the C library's locks.
void ExpectReadAsNumbers(const LookUp& lookUp) {
    ASSERT_TRUE(lookUp.hints.has_value()) << lookUp.host;
    EXPECT_NE(lookUp.hints->ai_flags & AI_NUMERICHOST, 0) << lookUp.host << ": the name service may be asked";
    EXPECT_EQ(lookUp.hints->ai_flags & AI_ADDRCONFIG, 0) << lookUp.host << ": the interfaces are looked up";
    EXPECT_NE(lookUp.hints->ai_socktype, 0) << lookUp.host << ": several results per address, sorted";
}

TEST_F(AddressLookUpTest, AnIpv4AddressIsReadAsNumbersAlone) {
    EXPECT_NE(Connect("127.0.0.1"), kStackBadAddress);
    ASSERT_EQ(lookUps.size(), 1u);
    ExpectReadAsNumbers(lookUps[0]);
}

// An IPv6 address has no IPv4 address, not even one that wraps an IPv4 address.
TEST_F(AddressLookUpTest, AnIpv6AddressIsReadAsNumbersAndRefused) {
    for (const char* host : {"::ffff:127.0.0.1", "::1"}) {
        lookUps.clear();
        EXPECT_EQ(Connect(host), kStackBadAddress) << host;
        EXPECT_EQ(socket_.socket, winsock::INVALID_SOCKET) << host;
        ASSERT_EQ(lookUps.size(), 1u) << host;
        ExpectReadAsNumbers(lookUps[0]);
    }
}

TEST_F(AddressLookUpTest, ANameIsLookedUpWithTheSystemsDefaults) {
    Connect("localhost");
    ASSERT_EQ(lookUps.size(), 2u);
    ExpectReadAsNumbers(lookUps[0]);
    EXPECT_EQ(lookUps[1].host, "localhost");
    EXPECT_FALSE(lookUps[1].hints.has_value());
}

}  // namespace
