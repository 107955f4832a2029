/*
 * Checks the Winsock calls that the platform layer offers over system sockets: error numbers, the
 * startup count, name resolution, scatter receives and the count of waiting bytes. Transport tests
 * run the same steps twice, first over an installed memory network and then over a Unix socket
 * pair, and expect the same answers. The startup count and the installed network are shared by the
 * whole process, so a test has to undo both before it ends.
 */
#include "platform/winsock/winsock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/winsock/memory_network.h"

namespace {

using namespace winsock;

// Several errno values may share one Winsock number: a connect in progress and a receive without
// data both read as WSAEWOULDBLOCK. 0 stays 0, and EDOM, which no socket call gives, shows the
// fallback for a value without a counterpart.
TEST(Winsock, ErrnoValuesReadAsWinsockNumbers) {
    EXPECT_EQ(wsa_error_from_errno(0), 0);
    EXPECT_EQ(wsa_error_from_errno(EINPROGRESS), WSAEWOULDBLOCK);
    EXPECT_EQ(wsa_error_from_errno(EAGAIN), WSAEWOULDBLOCK);
    EXPECT_EQ(wsa_error_from_errno(EPIPE), WSAECONNRESET);
    EXPECT_EQ(wsa_error_from_errno(ECONNREFUSED), WSAECONNREFUSED);
    EXPECT_EQ(wsa_error_from_errno(EBADF), WSAENOTSOCK);
    EXPECT_EQ(wsa_error_from_errno(EDOM), WSASYSCALLFAILURE);
}

TEST(Winsock, StartupGrantsTheVersionAskedUpToTwoTwo) {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 0));
    ASSERT_EQ(WSAStartup(MAKEWORD(3, 1), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    // A refused startup is not counted: the two granted ones take two cleanups, and the third
    // cleanup finds nothing to end.
    EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

// The first call relies on the startup count being 0, so an earlier test in this process that left
// a startup open would make it fail.
TEST(Winsock, SocketsNeedAStartup) {
    EXPECT_EQ(winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    const SOCKET s = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(closesocket(s), 0);
    EXPECT_EQ(WSACleanup(), 0);
}

// A program that drives the transport in memory (the fuzz targets) never waits on a name server.
TEST(Winsock, AMemoryNetworkResolvesNumericAddressesOnly) {
    class Unused final : public winsock_testing::MemoryNetwork {
        int Send(SOCKET, const char*, int length) override { return length; }
        int Receive(SOCKET, char*, int) override { return 0; }
        bool Readable(SOCKET) override { return true; }
        int Available(SOCKET) override { return 0; }
    } network;
    const auto resolves = [](const char* host) {
        addrinfo* result = nullptr;
        const int status = winsock::getaddrinfo(host, nullptr, nullptr, &result);
        if (result != nullptr) freeaddrinfo(result);
        return status == 0;
    };
    // The network is installed by pointer and lives on this test's stack, so it must be taken out
    // again before the test returns. Its methods only satisfy the interface; being installed is
    // what changes the resolver.
    winsock_testing::InstallMemoryNetwork(&network);
    EXPECT_TRUE(resolves("127.0.0.9"));
    EXPECT_FALSE(resolves("localhost"));
    winsock_testing::InstallMemoryNetwork(nullptr);
    // The same name resolves once the network is gone, so the refusal above came from the network
    // and not from the machine's setup.
    EXPECT_TRUE(resolves("localhost"));
}

// A memory network whose every connection holds the same bytes for the driver to receive.
class Held final : public winsock_testing::MemoryNetwork {
public:
    int Send(SOCKET, const char*, int length) override { return length; }
    int Receive(SOCKET, char* bytes, int length) override {
        // Without bytes, an open connection gives -1, which the caller sees as WSAEWOULDBLOCK, and
        // a closed one gives 0, the end of the stream.
        if (held_.empty()) return closed_ ? 0 : -1;
        const auto n = std::min(held_.size(), static_cast<size_t>(length));
        std::memcpy(bytes, held_.data(), n);
        held_.erase(0, n);
        return static_cast<int>(n);
    }
    // A closed connection counts as readable, since a receive on it returns at once.
    bool Readable(SOCKET) override { return !held_.empty() || closed_; }
    int Available(SOCKET) override { return static_cast<int>(held_.size()); }
    std::string held_ = "abcdefgh";
    bool closed_ = false;
};

// One scatter receive fills its buffers in order, as one receive into their concatenation: over the memory
// network and over a system socket alike.
TEST(Winsock, AScatterReceiveFillsItsBuffersInOrder) {
    Held network;

    // The buffers take 3 + 10 = 13 bytes but only 8 are held, so "abc" fills the first and "defgh"
    // the start of the second, and the call returns 8 without waiting for more.
    const auto scatter = [](SOCKET s, std::string& first, std::string& second) {
        first.assign(3, '\0');
        second.assign(10, '\0');
        std::array<WSABUF, 2> buffers{WSABUF{3, first.data()}, WSABUF{10, second.data()}};
        unsigned long received = 0;
        const int result = WSARecv(s, buffers.data(), 2, &received, nullptr, nullptr, nullptr);
        return result == SOCKET_ERROR ? -1 : static_cast<int>(received);
    };
    std::string first;
    std::string second;

    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    winsock_testing::InstallMemoryNetwork(&network);
    const SOCKET memory = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(scatter(memory, first, second), 8);
    EXPECT_EQ(first, "abc");
    EXPECT_EQ(second.substr(0, 5), "defgh");
    EXPECT_EQ(scatter(memory, first, second), -1);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    network.closed_ = true;
    EXPECT_EQ(scatter(memory, first, second), 0);
    EXPECT_EQ(closesocket(memory), 0);
    winsock_testing::InstallMemoryNetwork(nullptr);

    // The descriptors of the pair serve as SOCKET values directly, without winsock::socket.
    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ASSERT_EQ(::write(pair[1], "abcdefgh", 8), 8);
    EXPECT_EQ(scatter(pair[0], first, second), 8);
    EXPECT_EQ(first, "abc");
    EXPECT_EQ(second.substr(0, 5), "defgh");
    ::close(pair[1]);
    EXPECT_EQ(scatter(pair[0], first, second), 0);
    ::close(pair[0]);
    EXPECT_EQ(WSACleanup(), 0);
}

// FIONREAD tells how many bytes a receive could take now, without taking them: over the memory network and over a
// system socket alike.
TEST(Winsock, FionreadCountsWhatAReceiveCouldTake) {
    const auto available = [](SOCKET s) {
        // Preset to a number that no step expects, so a call that succeeds without writing the
        // count is noticed.
        u_long count = 99;
        return ioctlsocket(s, FIONREAD, &count) == SOCKET_ERROR ? -1L : static_cast<long>(count);
    };
    char bytes[3];
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    Held network;
    winsock_testing::InstallMemoryNetwork(&network);
    const SOCKET memory = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(available(memory), 8);
    // Asked twice, as the first call must not have taken bytes; only the receive of 3 brings 8
    // down to 5.
    EXPECT_EQ(available(memory), 8);
    EXPECT_EQ(winsock::recv(memory, bytes, sizeof bytes, 0), 3);
    EXPECT_EQ(available(memory), 5);
    EXPECT_EQ(closesocket(memory), 0);
    winsock_testing::InstallMemoryNetwork(nullptr);

    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(available(pair[0]), 0);
    ASSERT_EQ(::write(pair[1], "abcdefgh", 8), 8);
    EXPECT_EQ(available(pair[0]), 8);
    EXPECT_EQ(winsock::recv(pair[0], bytes, sizeof bytes, 0), 3);
    EXPECT_EQ(available(pair[0]), 5);
    ::close(pair[0]);
    ::close(pair[1]);
    // The descriptor is closed by now. Nothing may open another between the close and this call,
    // as the system could give it the same number.
    EXPECT_EQ(available(pair[0]), -1);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
