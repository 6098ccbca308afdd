#pragma once

// Connections whose first message (a request line, a handshake) has not come whole yet, all waited on by
// the one thread that accepts them: a silent or slow peer costs a descriptor and no thread, and holds up
// nobody. Each is closed when its deadline passes, and the oldest when more wait than the limit, so that
// a flood of idle peers never locks a real client out.

#include "platform/Socket.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// How many connections may wait for their first message, and for how long.
struct WaitingLimits {
    std::size_t maxWaiting = 4096;            // above it the oldest waiting connection is closed
    std::chrono::milliseconds deadline{2000}; // from its accept to its whole first message
};

// What a waiting connection's reading gave.
enum class FirstMessage { incomplete, complete, failed };

// Connection is the server's own reading of the first message: `platform::SocketHandle handle() const`
// to wait on, and `FirstMessage receive()`, which reads what has arrived without waiting. Destroying a
// Connection closes it.
template <typename Connection> class PendingConnections {
public:
    using Clock = std::chrono::steady_clock;
    // Wraps a connection just accepted; never nothing, as the connection owns the handle from then on.
    using Adopt = std::function<std::unique_ptr<Connection>(platform::SocketHandle)>;

    PendingConnections(WaitingLimits limits, Adopt adopt) : limits(limits), adopt(std::move(adopt)) {}

    // Waits up to timeout for connections on listener, which must not block, and for bytes from the
    // waiting ones; takes every connection the listener holds, reads what came, and closes the
    // connections that failed or whose deadline passed. Returns those whose first message came whole,
    // oldest first.
    std::vector<std::unique_ptr<Connection>> wait(platform::SocketHandle listener,
                                                  std::chrono::milliseconds timeout);
    // Connections waiting for their first message.
    std::size_t size() const { return waiting.size(); }
    // Closes every waiting connection.
    void clear() { waiting.clear(); }

private:
    struct Waiting {
        std::unique_ptr<Connection> connection;
        Clock::time_point deadline;
    };

    static constexpr std::size_t acceptsPerWait = 1024;

    void acceptAll(platform::SocketHandle listener);
    void closeExpired(Clock::time_point now);

    const WaitingLimits limits;
    const Adopt adopt;
    // In the order they were accepted, which is also the order of their deadlines.
    std::deque<Waiting> waiting;
    std::vector<platform::SocketWait> watched;
    // Set when the last accept found no descriptor left and no waiting connection to free one.
    bool listenerStarved = false;
};

template <typename Connection>
std::vector<std::unique_ptr<Connection>>
PendingConnections<Connection>::wait(platform::SocketHandle listener, std::chrono::milliseconds timeout) {
    std::vector<std::unique_ptr<Connection>> complete;
    const std::chrono::milliseconds slice = timeout;
    watched.clear();
    // A listener whose connection cannot be taken stays readable; it is left out for one wait so that
    // the loop does not spin until a descriptor is free again.
    const bool watchListener = !std::exchange(listenerStarved, false);
    if (watchListener) {
        watched.push_back(platform::SocketWait{listener});
    }
    for (const Waiting& entry : waiting) {
        watched.push_back(platform::SocketWait{entry.connection->handle()});
    }
    if (!waiting.empty()) {
        const auto untilOldest =
            std::chrono::ceil<std::chrono::milliseconds>(waiting.front().deadline - Clock::now());
        timeout = std::clamp(untilOldest, std::chrono::milliseconds(0), timeout);
    }
    if (!platform::waitForSockets(watched, timeout)) {
        // Not retried at once, or the accepting thread would spin: the wait until a passed deadline is
        // none. The deadlines still hold, and closing connections may be what lets the next wait work.
        std::this_thread::sleep_for(slice);
        closeExpired(Clock::now());
        return complete;
    }
    const std::size_t first = watchListener ? 1 : 0;
    std::deque<Waiting> still;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        Waiting& entry = waiting[i];
        const FirstMessage read =
            watched[first + i].ready ? entry.connection->receive() : FirstMessage::incomplete;
        if (read == FirstMessage::complete) {
            complete.push_back(std::move(entry.connection));
        } else if (read == FirstMessage::incomplete) {
            still.push_back(std::move(entry));
        }
    }
    waiting = std::move(still);
    closeExpired(Clock::now());
    if (watchListener && watched[0].ready) {
        acceptAll(listener);
    }
    return complete;
}

template <typename Connection>
void PendingConnections<Connection>::acceptAll(platform::SocketHandle listener) {
    // Bounded, so that a flood of new connections never keeps the waiting ones from being read; the rest
    // are taken at the next wait.
    for (std::size_t taken = 0; taken < acceptsPerWait;) {
        bool outOfHandles = false;
        const std::optional<platform::SocketHandle> handle =
            platform::acceptConnection(listener, &outOfHandles);
        if (!handle) {
            // Out of descriptors the system says so whether a connection waits or not; only the first
            // accept after the listener became readable is sure to have one to make room for.
            if (!outOfHandles || taken > 0) {
                return;
            }
            if (waiting.empty()) {
                listenerStarved = true;
                return;
            }
            waiting.pop_front();
            continue;
        }
        ++taken;
        while (!waiting.empty() && waiting.size() >= limits.maxWaiting) {
            waiting.pop_front();
        }
        waiting.push_back(Waiting{adopt(*handle), Clock::now() + limits.deadline});
    }
}

template <typename Connection> void PendingConnections<Connection>::closeExpired(Clock::time_point now) {
    while (!waiting.empty() && waiting.front().deadline <= now) {
        waiting.pop_front();
    }
}
