#pragma once

// The HTTP key server: another machine's display client or a web page asks for a simulator callback with
// "GET /SendCommand?command=<name>", and the callback's key is typed into the simulator's window here.
// Every other request is answered with a file of <programFolder>/htdocs.

#include "simlink/KeySender.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace sf {
class TcpSocket;
}

// How much the server gives a client before it gives up on it.
struct KeyServerLimits {
    std::size_t maxRequestBytes = 8192; // a request line longer than this is closed without a reply
    int receiveTimeoutMs = 2000;        // from the accept to the whole request line
    int sendTimeoutMs = 10000;          // for the whole reply
    int maxHandlers = 16;               // requests answered at the same time; more wait for their turn
    int stopWaitMs = 3000;              // how long stop waits for the connections still being served
    std::size_t maxWaiting = 4096;      // most connections sending their request line; more close the oldest
};

// One connection whose request line came whole: answers it and closes.
class CallbackServer {
public:
    using Query = std::map<std::string, std::string>;

    // Answers request, the bytes read so far from the connection and holding its whole request line, and
    // frees the socket. A request without a request line, or a server that stops meanwhile, closes the
    // connection without a reply.
    static void handle(std::unique_ptr<sf::TcpSocket> socket, const std::string& request,
                       const std::filesystem::path& htdocs, const KeyServerLimits& limits,
                       const std::atomic<bool>& serverRunning);

    // The request line of a request's text: from position 3 (after a three-letter method), blanks
    // skipped, up to the first CR or LF; nothing when the text holds no such line.
    static std::optional<std::string> requestLineOf(const std::string& request);
    // Splits a request line into the path and the form-decoded query values; a key keeps its first value.
    static void parseRequestLine(const std::string& line, std::string& path, Query& query);
    // The file of htdocs that path names, or nothing when path does not name a regular file inside it
    // (a ".." segment, a backslash, a NUL, a symbolic link leading out). htdocs must be canonical.
    static std::optional<std::filesystem::path> servedFile(const std::filesystem::path& htdocs,
                                                           const std::string& path);
    // The whole reply to a request line: the command reply after typing the callback's key, or the
    // file reply.
    static std::string replyTo(const std::string& line, const std::filesystem::path& htdocs);
};

// A key server on one port. Its accept thread also reads every connection's request line, so that idle
// peers cost no thread; a connection thread answers each request read whole.
class KeyServer {
public:
    explicit KeyServer(KeyServerLimits limits = {});
    ~KeyServer();
    KeyServer(const KeyServer&) = delete;
    KeyServer& operator=(const KeyServer&) = delete;

    // Listens on port on every address (0: a free port) and serves <programFolder>/htdocs, after
    // rewriting the address line of its sender.js. False, with "Unable to listen for keys server on port
    // <port>." in the server log and the server not running, when the port cannot be had.
    bool start(unsigned short port);
    // Stops accepting and waits, at most limits.stopWaitMs, for the connections being served.
    void stop();

    bool isRunning() const;
    // The port listened on while running, 0 otherwise.
    unsigned short port() const;
    // Connections being served at the moment.
    int activeHandlers() const;
    // Connections accepted whose request is not being answered yet.
    int waitingConnections() const;

    struct State;

private:
    std::shared_ptr<State> state;
    std::thread acceptThread;
};

// The program's key server on keyServerPort (the data server starts and stops it); true when it runs.
bool startKeyServer(unsigned short port = keyServerPort);
void stopKeyServer();
bool isKeyServerRunning();
// The port the program's key server listens on, 0 when it does not run.
unsigned short keyServerListenPort();

// Rewrites htdocs/sender.js so that every line holding "url:" sends to http://<address>:<port>.
// False when the file cannot be read or written.
bool rewriteSenderScript(const std::filesystem::path& htdocs, const std::string& address,
                         unsigned short port);
