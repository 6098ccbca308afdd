/*
 * Waits on, writes to and accepts from sockets through poll, send and accept4; a call cut short by
 * a signal is not reported as an error.
 */
#include "platform/Socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace platform {

bool waitForSockets(std::vector<SocketWait>& sockets, std::chrono::milliseconds timeout) {
    std::vector<pollfd> watched;
    watched.reserve(sockets.size());
    for (SocketWait& socket : sockets) {
        watched.push_back(pollfd{socket.handle, static_cast<short>(socket.forWriting ? POLLOUT : POLLIN), 0});
        socket.ready = false;
    }
    // poll waits without end on a negative timeout, so those become 0.
    const int wait = static_cast<int>(std::max<long long>(0, timeout.count()));
    const int result = ::poll(watched.data(), watched.size(), wait);
    if (result < 0) {
        // A signal ends the wait early, as a success with no socket ready.
        return errno == EINTR;
    }
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        // Errors and hang-ups count as ready too, so the caller's next operation meets them.
        sockets[i].ready = watched[i].revents != 0;
    }
    return true;
}

long sendWithoutWaiting(SocketHandle socket, const char* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t result = ::send(socket, data + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (result > 0) {
            sent += static_cast<std::size_t>(result);
        } else if (result < 0 && errno == EINTR) {
            continue;
        } else if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The socket's buffer is full: if 600 of 1000 bytes went out, 600 is returned and the
            // rest is left to the caller.
            break;
        } else {
            return -1;
        }
    }
    return static_cast<long>(sent);
}

std::optional<SocketHandle> acceptConnection(SocketHandle listener, bool* outOfHandles) {
    int handle = -1;
    do {
        handle = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    // errno must be read before another call can change it.
    if (outOfHandles != nullptr) {
        *outOfHandles = handle < 0 && (errno == EMFILE || errno == ENFILE);
    }
    if (handle < 0) {
        return std::nullopt;
    }
    return handle;
}

} // namespace platform
