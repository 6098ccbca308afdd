#pragma once

#include <atomic>
#include <thread>

// A hostile peer on a thread of its own: it sends one endless line of filler on a connection, and starts
// again on a new one a moment after the server closes it, until it is destroyed.
class EndlessStream {
public:
    explicit EndlessStream(unsigned short port);
    ~EndlessStream();
    EndlessStream(const EndlessStream&) = delete;
    EndlessStream& operator=(const EndlessStream&) = delete;

    // Connections the server has closed on it so far.
    int closedConnections() const { return closed.load(); }

private:
    void run(unsigned short port);

    std::atomic<bool> running{true};
    std::atomic<int> closed{0};
    std::thread thread;
};
