#pragma once

#include <SFML/Network/TcpListener.hpp>

#include <string>

// A data server on loopback that takes connections and never answers: a remote client configured for it
// keeps drawing and firing its bindings without data, and no test reaches beyond this machine.
class SilentServer {
public:
    SilentServer() {
        listening = listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) == sf::Socket::Done;
    }

    // Whether the listener is bound.
    bool ready() const { return listening; }

    // The listener's port as the configuration writes it.
    std::string port() const { return std::to_string(listener.getLocalPort()); }

    // The configuration's server element for this listener.
    std::string serverXml() const { return "<server port=\"" + port() + "\">127.0.0.1</server>"; }

private:
    sf::TcpListener listener;
    bool listening = false;
};
