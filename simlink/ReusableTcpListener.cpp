/*
 * Opens the listening socket with direct system calls, because SO_REUSEADDR has to be set between
 * creating the socket and binding it.
 */
#include "simlink/ReusableTcpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

sf::Socket::Status ReusableTcpListener::listenReusable(unsigned short port) {
    // SFML's create makes a socket only when none is open, so an earlier one has to go first.
    close();
    create();
    const int yes = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::setsockopt(getHandle(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(getHandle(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(getHandle(), SOMAXCONN) != 0) {
        close();
        return sf::Socket::Error;
    }
    return sf::Socket::Done;
}
