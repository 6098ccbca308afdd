#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The system's handle of a connected or listening socket, the same value SFML's sockets hold.
#if defined(_WIN32)
using SocketHandle = std::uintptr_t;
#else
using SocketHandle = int;
#endif

// One socket to wait for: readable (data, a connection to accept, or its end) or writable.
struct SocketWait {
    SocketHandle handle;
    bool forWriting = false;
    // Set by waitForSockets when the socket is ready, or has broken, so that the next call on it returns.
    bool ready = false;
};

// Waits up to timeout until at least one of sockets is ready, marking each that is. False when the wait
// itself failed; a wait cut short by a signal is a wait in which nothing became ready.
bool waitForSockets(std::vector<SocketWait>& sockets, std::chrono::milliseconds timeout);

// Writes as much of data as the connection takes at once, never waiting and never raising a signal for a
// peer that went away: the number of bytes written (0 when it takes nothing now), or -1 when it broke.
long sendWithoutWaiting(SocketHandle socket, const char* data, std::size_t size);

// Takes the next connection waiting on a listening socket, as a handle that started programs do not
// inherit; nothing when none is waiting or it could not be taken. On a listener that does not block it
// never waits. outOfHandles, when given, tells whether it failed because the process or the system has no
// descriptor left, so that the caller can free one and try again.
std::optional<SocketHandle> acceptConnection(SocketHandle listener, bool* outOfHandles = nullptr);

} // namespace platform
