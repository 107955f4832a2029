// A network in memory, for programs that drive the RPC transport without a peer (the fuzz targets feed the
// client's receive path through it). While one is installed, every socket made is one of its connections:
// connect succeeds at once whatever the address, sends go to the network, receives take what the network
// holds for the connection, and a wait with nothing to take returns at once as if its time had run out, so
// a budget of waits costs no time. Host names do not resolve (no name server is asked); numeric addresses do.
#pragma once

#include "platform/winsock/winsock.h"

namespace winsock_testing {

class MemoryNetwork {
public:
    virtual ~MemoryNetwork() = default;
    // Takes the bytes a connection sends; the number taken.
    virtual int Send(winsock::SOCKET connection, const char* bytes, int length) = 0;
    // Up to `length` bytes for the connection: their number, 0 once the peer has closed, -1 while nothing has
    // come yet.
    virtual int Receive(winsock::SOCKET connection, char* bytes, int length) = 0;
    // Whether a receive would give bytes or the close.
    virtual bool Readable(winsock::SOCKET connection) = 0;
    // How many bytes a receive could take now.
    virtual int Available(winsock::SOCKET connection) = 0;
};

// The network sockets made from now on belong to; null: the system's sockets again.
void InstallMemoryNetwork(MemoryNetwork* network);

}  // namespace winsock_testing
