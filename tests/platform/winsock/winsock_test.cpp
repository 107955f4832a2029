#include "platform/winsock/winsock.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/winsock/memory_network.h"

namespace {

using namespace winsock;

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
    EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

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
    } network;
    const auto resolves = [](const char* host) {
        addrinfo* result = nullptr;
        const int status = winsock::getaddrinfo(host, nullptr, nullptr, &result);
        if (result != nullptr) freeaddrinfo(result);
        return status == 0;
    };
    winsock_testing::InstallMemoryNetwork(&network);
    EXPECT_TRUE(resolves("127.0.0.9"));
    EXPECT_FALSE(resolves("localhost"));
    winsock_testing::InstallMemoryNetwork(nullptr);
    EXPECT_TRUE(resolves("localhost"));
}

}  // namespace
