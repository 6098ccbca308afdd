#include "EndlessStream.h"

#include "IdlePeers.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

EndlessStream::EndlessStream(unsigned short port) : thread([this, port] { run(port); }) {}

EndlessStream::~EndlessStream() {
    running = false;
    thread.join();
}

void EndlessStream::run(unsigned short port) {
    const std::vector<char> filler(4096, 'a');
    while (running) {
        const int handle = connectLoopback(port);
        bool open = handle >= 0 && ::send(handle, "GET /", 5, MSG_NOSIGNAL) == 5;
        while (open && running) {
            // Never blocks, so that destroying the peer is never held up by a server that stopped reading.
            pollfd writable{handle, POLLOUT, 0};
            if (::poll(&writable, 1, 50) <= 0) {
                continue;
            }
            const ssize_t sent = ::send(handle, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            open = sent >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        if (handle >= 0) {
            ::close(handle);
            closed += open ? 0 : 1;
        }
        // a pause before the next connection, so that the stream does not use up the loopback's ports
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
