/*
 * Serves canned HTTP answers from one worker thread that takes connections one after another. The
 * test's thread chooses the answer or silence and reads what was recorded; one mutex guards the
 * reply, the silent switch, the request lines and the hanging connections. The socket listens
 * before the worker starts, so url() and host() are valid as soon as the constructor returns.
 * Connections left hanging stay open until the destructor, which lets closedByClient look at them
 * at any time.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A one-page HTTP server on a free loopback port: every request gets the set answer, or none at all while
// silent (the connection is accepted and left hanging). Records the request lines.
class HttpTestServer {
public:
    HttpTestServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 16);
        // The address was bound with port 0, which lets the system choose a free one; this reads
        // back which it was.
        socklen_t size = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { serve(); });
    }
    ~HttpTestServer() {
        // The worker must have ended before the sockets it uses are closed. Its 20 ms poll keeps
        // the wait for an idle worker short.
        stopping = true;
        worker.join();
        for (int connection : hanging) {
            ::close(connection);
        }
        ::close(listener);
    }

    // The answer to the next requests; silent: accept and never answer.
    void answer(int status, const std::string& body) {
        std::lock_guard lock(mutex);
        // The length counts bytes of the body, so \"abc\" gives Content-Length: 3.
        reply = "HTTP/1.0 " + std::to_string(status) +
                " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                body;
        silent = false;
    }
    void beSilent() {
        std::lock_guard lock(mutex);
        silent = true;
    }
    std::vector<std::string> requestLines() const {
        std::lock_guard lock(mutex);
        return lines;
    }
    // Whether the client has closed the connection of the request numbered so (from 0) that silence left
    // hanging.
    bool closedByClient(std::size_t request) const {
        // The number counts hanging connections only, so it matches the index in requestLines()
        // just as long as no earlier request was answered.
        std::lock_guard lock(mutex);
        if (request >= hanging.size()) {
            return false;
        }
        // A socket that is readable but yields 0 bytes has been closed by its peer. Peeking leaves
        // unread data in place, and the zero timeout makes this a question, not a wait.
        pollfd readable{hanging[request], POLLIN, 0};
        char byte = 0;
        return ::poll(&readable, 1, 0) > 0 &&
               ::recv(hanging[request], &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port); }

    int port = 0;

private:
    void serve() {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            std::string request;
            char buffer[1024];
            // A request may arrive in several pieces, so reading goes on to the blank line that
            // ends the headers.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(got));
            }
            // Locked only after receiving, so a slow client does not hold up the test's calls. The
            // line and its hanging connection are recorded under the same lock: a test that sees
            // the line can already ask closedByClient about it.
            std::lock_guard lock(mutex);
            lines.push_back(request.substr(0, request.find("\r\n")));
            if (silent) {
                hanging.push_back(connection);
                continue;
            }
            ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    int listener = -1;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    // Sent to requests that come before the first call of answer().
    std::string reply = "HTTP/1.0 404 X\r\nContent-Length: 0\r\n\r\n";
    bool silent = false;
    std::vector<std::string> lines;
    std::vector<int> hanging;
    std::thread worker;
};
