#pragma once

#include <SFML/Network/TcpListener.hpp>

// A listener that may take its port again at once: the connections of an earlier run that the server closed
// first wait out TIME_WAIT on the same port, and a plain listener is refused until they are gone.
class ReusableTcpListener : public sf::TcpListener {
public:
    // Listens on every address at port (0: any free port) with address reuse on; Error when it cannot.
    sf::Socket::Status listenReusable(unsigned short port);
    // The system's descriptor, for servers that wait on it with other descriptors.
    sf::SocketHandle handle() const { return getHandle(); }
};
