#pragma once

#include <SFML/Network/TcpSocket.hpp>

// A TCP socket that takes over a connection a server accepted itself, outside SFML's listener.
class AdoptedTcpSocket : public sf::TcpSocket {
public:
    // Takes over handle; the socket closes it when it is closed or destroyed.
    void adopt(sf::SocketHandle handle) { create(handle); }
    // The system's descriptor, for waiting on it and for its time-outs.
    sf::SocketHandle handle() const { return getHandle(); }
};
