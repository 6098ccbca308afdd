#pragma once

#include <cstddef>
#include <vector>

// Loopback connections that connect and then say nothing, as a browser's idle pre-connections and a
// sleeping tablet's left-overs do. Plain descriptors, so that any number of them can be open.
class IdlePeers {
public:
    IdlePeers() = default;
    ~IdlePeers();
    IdlePeers(const IdlePeers&) = delete;
    IdlePeers& operator=(const IdlePeers&) = delete;

    // Opens count more connections to port; false when one could not connect.
    bool open(unsigned short port, std::size_t count);
    std::size_t size() const { return handles.size(); }
    // True when the server closed the connection numbered index (in the order opened), looking without
    // waiting.
    bool closedByServer(std::size_t index) const;
    // How many of them the server closed.
    std::size_t closedCount() const;

private:
    std::vector<int> handles;
};

// A blocking connection to port on the loopback address, -1 when it fails.
int connectLoopback(unsigned short port);
// The threads of this process at the moment.
int threadCount();
