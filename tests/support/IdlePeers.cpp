/*
 * Opens plain loopback connections, holds them without sending anything, and finds out which of
 * them the server has ended. IdlePeers owns the descriptors from open until its destructor, and
 * the closed checks only peek, so they can be repeated. A separate helper counts this process's
 * threads.
 */
#include "IdlePeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

int connectLoopback(unsigned short port) {
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (handle >= 0 && ::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return handle;
    }
    if (handle >= 0) {
        ::close(handle);
    }
    return -1;
}

int threadCount() {
    // The error_code overloads keep a failure from throwing; the count reached so far is returned,
    // 0 when the folder cannot be read.
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error)) {
        ++count;
    }
    return count;
}

IdlePeers::~IdlePeers() {
    for (int handle : handles) {
        ::close(handle);
    }
}

bool IdlePeers::open(unsigned short port, std::size_t count) {
    // When one connection fails, those opened before it stay in handles, counted by size() and
    // closed by the destructor.
    for (std::size_t i = 0; i < count; ++i) {
        const int handle = connectLoopback(port);
        if (handle < 0) {
            return false;
        }
        handles.push_back(handle);
    }
    return true;
}

bool IdlePeers::closedByServer(std::size_t index) const {
    char byte = 0;
    // MSG_PEEK leaves a waiting byte in place and MSG_DONTWAIT returns at once. A result of 0 is
    // an orderly close, an error such as a reset counts as closed too, and EAGAIN means open but
    // silent. at() throws for an index out of range.
    const ssize_t got = ::recv(handles.at(index), &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

std::size_t IdlePeers::closedCount() const {
    std::size_t closed = 0;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        closed += closedByServer(i) ? 1 : 0;
    }
    return closed;
}
