/*
 * Calls sendRemoteCallback against a real loopback socket and checks the bytes it sends and how
 * long it waits. Each server double accepts one connection on a thread of its own, collects the
 * request head and passes it back through a future, so a test makes its call first and asks for
 * the request afterwards. A double told not to answer keeps the connection open until its
 * destructor releases it, which imitates a silent peer.
 */
#include "simlink/KeySender.h"

#include <SFML/Network/TcpListener.hpp>
#include <SFML/Network/TcpSocket.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

namespace {

// A one-connection HTTP listener on loopback: reads one request's head and, when asked, answers it.
class KeyServerDouble {
public:
    explicit KeyServerDouble(bool answer) {
        // Listening begins before the thread starts, so port() is valid once the constructor
        // returns and an early client simply queues for accept.
        listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost);
        served = std::async(std::launch::async, [this, answer] { return serve(answer); });
    }
    ~KeyServerDouble() {
        // The release comes first, or a silent serve() would hold the wait below for good. After
        // request() the future is no longer valid and must not be waited on.
        release.set_value();
        if (served.valid()) {
            served.wait();
        }
    }

    unsigned short port() const { return listener.getLocalPort(); }
    // The request head as received.
    std::string request() { return served.get(); }

private:
    std::string serve(bool answer) {
        sf::TcpSocket client;
        if (listener.accept(client) != sf::Socket::Done) {
            return "";
        }
        std::string head;
        char buffer[256];
        std::size_t count = 0;
        // The search covers all bytes so far, so an end mark split over two reads is still found.
        while (head.find("\r\n\r\n") == std::string::npos &&
               client.receive(buffer, sizeof buffer, count) == sf::Socket::Done) {
            head.append(buffer, count);
        }
        if (answer) {
            const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nOK";
            client.send(reply.data(), reply.size());
        } else {
            releaseSignal.wait();
        }
        return head;
    }

    sf::TcpListener listener;
    // Declared before releaseSignal, whose initializer takes its future.
    std::promise<void> release;
    std::shared_future<void> releaseSignal = release.get_future().share();
    std::future<std::string> served;
};

std::string requestLine(const std::string& head) {
    return head.substr(0, head.find("\r\n"));
}

TEST(KeySender, SendsTheCallbackPercentEncoded) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SimHSINav", "GET /SendCommand?command=SimHSINav HTTP/1.0"},
        {"Sim HSI&mode=2#x", "GET /SendCommand?command=Sim%20HSI%26mode%3D2%23x HTTP/1.0"},
        {"a/../b\r\nX: y", "GET /SendCommand?command=a%2F..%2Fb%0D%0AX%3A%20y HTTP/1.0"},
    };
    for (const auto& [name, line] : cases) {
        KeyServerDouble server(true);
        EXPECT_TRUE(sendRemoteCallback("127.0.0.1", server.port(), name));
        const std::string head = server.request();
        EXPECT_EQ(requestLine(head), line);
        EXPECT_NE(head.find("\r\nHost: 127.0.0.1\r\n"), std::string::npos) << head;
    }
}

TEST(KeySender, GivesUpAtItsTimeOut) {
    KeyServerDouble silent(false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(sendRemoteCallback("127.0.0.1", silent.port(), "SimPickle", 300));
    // a reply that never comes must not hold the frame thread beyond the time-out
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    // Binding and closing yields a port number that nothing should be listening on.
    sf::TcpListener closed;
    ASSERT_EQ(closed.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Done);
    const unsigned short unusedPort = closed.getLocalPort();
    closed.close();
    EXPECT_FALSE(sendRemoteCallback("127.0.0.1", unusedPort, "SimPickle", 300));
    EXPECT_FALSE(sendRemoteCallback("", keyServerPort, "SimPickle", 300));
}

} // namespace
