/*
 * Serves a folder of web pages over HTTP and turns requests for /SendCommand into key presses for
 * the simulator. One accept thread collects request lines from many connections at once, then
 * gives each whole request to a detached thread that parses it, types the key or reads the file,
 * replies and closes. The accept thread, the connection threads and the KeyServer object share one
 * State through shared pointers, so a slow connection may outlive a stop. A start must succeed
 * before connections are taken, and the functions at the end put one program-wide server behind a
 * mutex.
 */
#include "runtime/KeyServer.h"

#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "platform/SimulatorWindow.h"
#include "runtime/PendingConnections.h"
#include "simlink/AdoptedTcpSocket.h"
#include "simlink/KeyFile.h"
#include "simlink/ReusableTcpListener.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/TcpSocket.hpp>
#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// Owned jointly by the KeyServer, its accept thread and the connection threads, because the latter
// are detached and may still use the limits and the running flag after stop has returned.
struct KeyServer::State {
    explicit State(KeyServerLimits limits) : limits(limits) {}

    const KeyServerLimits limits;
    // Written by start before the accept thread exists; connection threads get their own copy.
    fs::path htdocs;
    ReusableTcpListener keyListener;
    // Clearing it ends the accept loop and also makes sendAll give up on a client that reads
    // slowly.
    std::atomic<bool> keyServerRunning{false};
    // The port really listened on; 0 again after stop.
    std::atomic<unsigned short> port{0};
    // Connections still sending their request line plus whole requests waiting for a thread,
    // refreshed once per pass of the accept loop.
    std::atomic<int> waiting{0};
    mutable std::mutex handlersMutex;
    std::condition_variable handlersChanged;
    // Guarded by handlersMutex. A place is counted before its thread starts, so the limit holds
    // even while threads are being created.
    int handlers = 0;
};

namespace {

const std::string notFoundPage = "<HTML><TITLE>Not Found</TITLE>\r\n<BODY><P>The server could not fulfill\r\n"
                                 "your request because the resource specified\r\nis unavailable or "
                                 "nonexistent.\r\n</BODY></HTML>";
const std::string textCharset = "charset=ISO-8859-1";
const std::string binaryCharset = "Content-Transfer-Encoding: binary; charset=ISO-8859-1";
constexpr std::size_t chunkBytes = 1024;
// How long one wait may last, so that a stopping server is noticed soon.
constexpr int waitSliceMs = 50;

// Two sender.js rewrites in one program (two servers starting) must not interleave their writes.
std::mutex senderScriptMutex;

// Plus signs become spaces before the escapes are decoded, so an escaped plus survives: "a%2Bb+c"
// gives "a+b c". The search goes on behind each decoded byte, so nothing is decoded twice: "%2541"
// gives "%41".
std::string formDecoded(std::string value) {
    std::replace(value.begin(), value.end(), '+', ' ');
    std::size_t at = value.find('%');
    while (at != std::string::npos) {
        // An escape cut off by the end of the text uses the digits there are: "%4" gives byte 4
        // and a lone "%" gives byte 0. A wrong digit ends the number, but both characters are
        // still consumed, so "%4G" also gives byte 4.
        const std::size_t taken = std::min<std::size_t>(2, value.size() - at - 1);
        int byte = 0;
        for (std::size_t i = 0; i < taken; ++i) {
            const int digit = hexDigitValue(value[at + 1 + i]);
            if (digit < 0) {
                break;
            }
            byte = byte * 16 + digit;
        }
        value.replace(at, 1 + taken, 1, static_cast<char>(byte));
        at = value.find('%', at + 1);
    }
    return value;
}

// The file's lines without their line ends; a CR before the LF belongs to the line end too.
std::vector<std::string> fileLines(const fs::path& file, bool& opened) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    // Lets callers tell a file that could not be opened from an empty one, since both give no
    // lines.
    opened = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// asctime's form with its English names, whatever the user's locale would call the day and month.
std::string httpDate() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The reentrant form is needed because several connection threads may build replies at the
    // same time.
    gmtime_r(&now, &utc);
    char text[32];
    // The text takes 24 characters plus the terminator, so it fits the buffer. A one-digit day is
    // padded with a space, as asctime does it.
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", days[utc.tm_wday % 7],
                  months[utc.tm_mon % 12], utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  utc.tm_year + 1900);
    return text;
}

// contentLine must bring its own CRLF, and length counts the bytes of the body that the caller
// appends. The connection is announced as closing because handle answers one request per socket.
std::string replyHead(const std::string& contentLine, std::size_t length) {
    return "HTTP/1.1 200 OK\r\nDate: " + httpDate() + "\r\nServer: KIVO_Server\r\nConnection: close\r\n" +
           contentLine + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

// Only while a simulator window is there: without one the key would land in whatever program has the
// focus. The window is not brought to the front; the key goes to the window that has the focus.
void typeCallback(const std::string& command) {
    const auto map = keyFileMap();
    const auto found = map->find(command);
    // Unknown, invalid and unbound callbacks are dropped silently; the browser gets the same empty
    // reply as for a key that was typed.
    if (found == map->end() || !found->second.valid || found->second.isUnbound()) {
        return;
    }
    platform::WindowHandle window = simulatorWindow.load();
    // The remembered window is tried first, and the search runs only when there is none or it has
    // closed since.
    if (window == 0 || !platform::windowExists(window)) {
        window = platform::findSimulatorWindow();
    }
    if (window != 0) {
        sendCallbackKey(command, found->second, LogServer);
    }
}

// raw chooses how fileReply reads the file: byte for byte, or line by line with the line ends
// rewritten.
struct ContentKind {
    const char* type;
    bool raw;
};

// An extension not listed here counts as HTML text, so its file is read by lines too.
ContentKind contentKindOf(const std::string& path) {
    if (endsWith(path, ".html")) {
        return {"text/html", false};
    }
    if (endsWith(path, ".js")) {
        return {"application/javascript", false};
    }
    if (endsWith(path, ".css")) {
        return {"text/css", false};
    }
    if (endsWith(path, ".bmp")) {
        return {"image/bmp", true};
    }
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg")) {
        return {"image/jpeg", true};
    }
    if (endsWith(path, ".png")) {
        return {"image/png", true};
    }
    return {"text/html", false};
}

// "/" stands for index.html and is sent with its lines joined without line ends, so that page must
// not depend on them; asking for "/index.html" keeps an LF after each line. A text file that
// cannot be opened gives notFoundPage, a picture an empty body.
std::string fileReply(const std::string& path, const fs::path& htdocs) {
    const bool index = path == "/";
    const ContentKind kind = index ? ContentKind{"text/html", false} : contentKindOf(path);
    const std::optional<fs::path> file = CallbackServer::servedFile(htdocs, index ? "/index.html" : path);
    std::string body;
    if (kind.raw) {
        if (file) {
            // one read of the whole file: pictures can be large, and a character at a time is slow
            std::ifstream in(*file, std::ios::binary | std::ios::ate);
            // The stream was opened at its end, so the position is the file size; a failed open or
            // a position of -1 counts as 0.
            const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
            body.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
            in.seekg(0);
            in.read(body.data(), static_cast<std::streamsize>(body.size()));
            // Cut to what was really read, so that Content-Length stays true if the file shrank
            // after its size was taken.
            body.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        }
    } else {
        bool opened = false;
        const std::vector<std::string> lines = file ? fileLines(*file, opened) : std::vector<std::string>{};
        if (!opened) {
            body = notFoundPage;
        }
        for (const std::string& line : lines) {
            body += line;
            if (!index) {
                body += '\n';
            }
        }
    }
    const std::string contentLine =
        std::string("Content-Type: ") + kind.type + "; " + (kind.raw ? binaryCharset : textCharset) + ";\r\n";
    return replyHead(contentLine, body.size()) + body;
}

// A connection still sending its request line, read by the accept thread as its bytes arrive.
class WaitingRequest {
public:
    // Takes over the accepted handle. The socket must not block, since the accept thread reads all
    // waiting connections in turn and one silent peer would hold up the others.
    WaitingRequest(platform::SocketHandle handle, std::size_t maxRequestBytes)
        : socket(std::make_unique<AdoptedTcpSocket>()), maxRequestBytes(maxRequestBytes) {
        socket->adopt(handle);
        socket->setBlocking(false);
    }

    platform::SocketHandle handle() const { return socket->handle(); }

    // Complete once the request line is whole; failed when the peer sends too much before its line
    // break or leaves.
    FirstMessage receive() {
        char chunk[chunkBytes];
        while (true) {
            std::size_t count = 0;
            const sf::Socket::Status status = socket->receive(chunk, sizeof chunk, count);
            if (status == sf::Socket::NotReady) {
                return FirstMessage::incomplete;
            }
            if (status != sf::Socket::Done) {
                return FirstMessage::failed;
            }
            request.append(chunk, count);
            // The search begins behind a three-letter method, as in requestLineOf, and covers all
            // bytes so far because the line may arrive in pieces. In "GET / HTTP/1.1" followed by
            // CRLF the break is found at 14.
            const std::size_t lineEnd =
                request.size() > 3 ? request.find_first_of("\r\n", 3) : std::string::npos;
            if (lineEnd != std::string::npos) {
                // The limit applies to where the line ends, not to all bytes received, because one
                // chunk may bring header lines along with it.
                return lineEnd <= maxRequestBytes ? FirstMessage::complete : FirstMessage::failed;
            }
            if (request.size() > maxRequestBytes) {
                return FirstMessage::failed;
            }
        }
    }

    std::unique_ptr<AdoptedTcpSocket> socket;
    std::string request;

private:
    std::size_t maxRequestBytes;
};

// Reads what the peer has sent already (the header lines after the request line): closing a socket with
// unread data resets the connection, and the peer could lose the reply.
void discardPending(const KeyServerLimits& limits, sf::TcpSocket& socket) {
    char chunk[chunkBytes];
    std::size_t total = 0;
    std::size_t count = 0;
    while (total < 8 * limits.maxRequestBytes &&
           socket.receive(chunk, sizeof chunk, count) == sf::Socket::Done) {
        total += count;
    }
}

bool sendAll(const KeyServerLimits& limits, const std::atomic<bool>& running, sf::TcpSocket& socket,
             const std::string& reply) {
    // One deadline covers the whole reply; progress does not extend it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.sendTimeoutMs);
    std::size_t sent = 0;
    while (sent < reply.size()) {
        std::size_t count = 0;
        const sf::Socket::Status status = socket.send(reply.data() + sent, reply.size() - sent, count);
        // Added before the status is looked at, because a partial send also reports bytes that
        // must not be sent again.
        sent += count;
        if (status == sf::Socket::Error || status == sf::Socket::Disconnected) {
            return false;
        }
        // A full send buffer and a partial send both end up here and are tried again after a short
        // sleep, until the deadline passes or the server stops.
        if (sent < reply.size()) {
            if (Clock::now() >= deadline || !running) {
                return false;
            }
            sf::sleep(sf::milliseconds(1));
        }
    }
    return true;
}

// Counts a connection thread for as long as it lives.
class HandlerSlot {
public:
    // Takes over a place that serveReady has already counted; it adds nothing itself.
    explicit HandlerSlot(std::shared_ptr<KeyServer::State> state) : state(std::move(state)) {}
    // Gives the place back and wakes stop, which may be waiting for the count to reach 0. The lock
    // ends before the state member is released, so the mutex still exists even if this was the
    // last owner.
    ~HandlerSlot() {
        std::lock_guard<std::mutex> lock(state->handlersMutex);
        --state->handlers;
        state->handlersChanged.notify_all();
    }
    HandlerSlot(const HandlerSlot&) = delete;
    HandlerSlot& operator=(const HandlerSlot&) = delete;

private:
    std::shared_ptr<KeyServer::State> state;
};

// Starts a connection thread for each request read whole, oldest first, while the handler count allows.
void serveReady(const std::shared_ptr<KeyServer::State>& state,
                std::deque<std::unique_ptr<WaitingRequest>>& ready) {
    while (!ready.empty()) {
        {
            // Test and increment share one lock. The block ends before the slot is made, because
            // the slot's destructor takes the same mutex and would deadlock if it ran while the
            // lock was held.
            std::lock_guard<std::mutex> lock(state->handlersMutex);
            if (state->handlers >= state->limits.maxHandlers) {
                return;
            }
            ++state->handlers;
        }
        // Shared between this function and the thread, so that the place is also given back when
        // the thread cannot be started.
        auto slot = std::make_shared<HandlerSlot>(state);
        std::unique_ptr<WaitingRequest> request = std::move(ready.front());
        ready.pop_front();
        try {
            // The folder is copied: a later start may change it while a slow connection still runs.
            std::thread([state, slot, htdocs = state->htdocs, request = std::move(request)]() mutable {
                // handle takes the request text, folder, limits and running flag by reference; the
                // lambda's captures keep them alive until it returns.
                CallbackServer::handle(std::move(request->socket), request->request, htdocs, state->limits,
                                       state->keyServerRunning);
            }).detach();
        } catch (const std::system_error&) {
            // The request had moved into the thread's function and is destroyed with it, which
            // closes that connection; the loop goes on with the next one.
            writeLog(LogServer, "Callback server could not start a connection thread.");
        }
    }
}

// Each pass collects requests that became whole, trims the queue, starts threads and publishes the
// waiting count. A place freed by a finished thread is therefore used on the next pass.
void acceptLoop(const std::shared_ptr<KeyServer::State>& state) {
    writeLog(LogServer, "Callback server waiting for a new connection...");
    const KeyServerLimits& limits = state->limits;
    PendingConnections<WaitingRequest> pending(
        WaitingLimits{limits.maxWaiting, std::chrono::milliseconds(limits.receiveTimeoutMs)},
        [&limits](platform::SocketHandle handle) {
            return std::make_unique<WaitingRequest>(handle, limits.maxRequestBytes);
        });
    // Requests read whole while every connection thread is busy; they are served in turn.
    std::deque<std::unique_ptr<WaitingRequest>> ready;
    while (state->keyServerRunning) {
        for (auto& request :
             pending.wait(state->keyListener.handle(), std::chrono::milliseconds(waitSliceMs))) {
            ready.push_back(std::move(request));
        }
        // The oldest requests are dropped unanswered when too many are queued: with maxWaiting at
        // 2 and three ready, the first goes. At least one is kept even if maxWaiting is 0.
        while (ready.size() > std::max<std::size_t>(limits.maxWaiting, 1)) {
            ready.pop_front();
        }
        serveReady(state, ready);
        state->waiting = static_cast<int>(pending.size() + ready.size());
    }
    pending.clear();
    ready.clear();
    state->waiting = 0;
    // Closed by the thread that waits on it, so the handle cannot vanish during a wait. As stop
    // joins this thread, the listener is closed by the time stop goes on.
    state->keyListener.close();
    writeLog(LogServer, "Callback server stop accepting.");
}

} // namespace

// Gives what follows the three-letter method, up to the line break: "GET /a HTTP/1.1" gives "/a
// HTTP/1.1". The method itself is not checked. If only spaces follow, the result is an empty line,
// whose empty path servedFile rejects.
std::optional<std::string> CallbackServer::requestLineOf(const std::string& request) {
    if (request.size() < 4) {
        return std::nullopt;
    }
    const std::size_t m = request.find_first_not_of(' ', 3);
    const std::size_t l = request.find_first_of("\r\n", 3);
    if (m == std::string::npos || l == std::string::npos || m > l) {
        return std::nullopt;
    }
    return request.substr(m, l - m);
}

void CallbackServer::parseRequestLine(const std::string& requestLine, std::string& path, Query& query) {
    std::string line = requestLine;
    for (int i = 0; i < 2; ++i) {
        if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
    }
    // Cuts the version and the space before it. "/a HTTP/1.1" has 11 characters, the match begins
    // at 3 and the erase at 2, leaving "/a". The min covers a line of just the 8 version
    // characters, which becomes empty.
    if (line.size() > 7 && line.compare(line.size() - 8, 7, "HTTP/1.") == 0) {
        line.erase(line.size() - std::min<std::size_t>(9, line.size()));
    }
    query.clear();
    const std::size_t mark = line.find('?');
    // The path stays as sent, escapes included, so an encoded ".." is an ordinary name and not a
    // parent folder.
    path = line.substr(0, mark);
    if (mark == std::string::npos) {
        return;
    }
    // The added "&" lets the loop end the last pair like the others: "a=1&b" becomes "a=1&b&" and
    // gives two pairs.
    const std::string pairs = line.substr(mark + 1) + "&";
    std::size_t start = 0;
    for (std::size_t end = pairs.find('&'); end != std::string::npos; end = pairs.find('&', start)) {
        const std::string pair = pairs.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = pair.find('=');
        const std::string key = pair.substr(0, equals);
        // A pair without "=" serves as both key and value, so "b" is stored as b with value "b".
        // Only the value is decoded; the key is kept as sent.
        const std::string value = equals == std::string::npos ? pair : pair.substr(equals + 1);
        query.emplace(key, formDecoded(value));
    }
}

// Gives the real file behind a request path, or nothing if it is not a regular file inside htdocs.
// htdocs must already be canonical, as start makes it, because the check compares path texts.
std::optional<fs::path> CallbackServer::servedFile(const fs::path& htdocs, const std::string& path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos ||
        path.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    std::istringstream segments(path);
    for (std::string segment; std::getline(segments, segment, '/');) {
        // Only a whole segment of two dots is refused; a name such as "a..b.js" passes.
        if (segment == "..") {
            return std::nullopt;
        }
    }
    std::error_code error;
    // Resolves symbolic links, so a link leading out of the folder fails the prefix test below; a
    // file that does not exist gives an error. The leading slash is removed because appending an
    // absolute path would replace htdocs altogether.
    const fs::path file = fs::canonical(htdocs / path.substr(1), error);
    if (error) {
        return std::nullopt;
    }
    // The separator keeps a sibling folder whose name begins with the same letters out.
    const std::string inside = (htdocs / "").string();
    if (file.string().compare(0, inside.size(), inside) != 0 || !fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    return file;
}

// The key is typed before the reply is built, and the empty reply does not tell whether a key was
// sent. A request without a command looks up the empty name.
std::string CallbackServer::replyTo(const std::string& line, const fs::path& htdocs) {
    std::string path;
    Query query;
    parseRequestLine(line, path, query);
    if (path != "/SendCommand") {
        return fileReply(path, htdocs);
    }
    const auto command = query.find("command");
    typeCallback(command == query.end() ? std::string() : command->second);
    return replyHead("Content-Type: text/html; charset=ISO-8859-1\r\n", 0);
}

void CallbackServer::handle(std::unique_ptr<sf::TcpSocket> socket, const std::string& request,
                            const fs::path& htdocs, const KeyServerLimits& limits,
                            const std::atomic<bool>& serverRunning) {
    // discardPending and sendAll both rely on this, whatever mode the caller left the socket in.
    socket->setBlocking(false);
    const std::optional<std::string> line = requestLineOf(request);
    if (!line) {
        return;
    }
    const std::string reply = replyTo(*line, htdocs);
    discardPending(limits, *socket);
    if (sendAll(limits, serverRunning, *socket, reply)) {
        // Header bytes may have arrived while the reply was going out, so the socket is emptied
        // once more before it closes.
        discardPending(limits, *socket);
    }
}

// Points the page script at this server by replacing each line that contains "url:" as a whole.
// Other lines keep their text but end in LF afterwards. False when the script cannot be read or
// written.
bool rewriteSenderScript(const fs::path& htdocs, const std::string& address, unsigned short port) {
    std::lock_guard<std::mutex> lock(senderScriptMutex);
    bool opened = false;
    const std::vector<std::string> lines = fileLines(htdocs / "sender.js", opened);
    if (!opened) {
        return false;
    }
    std::string text;
    for (const std::string& line : lines) {
        if (line.find("url:") != std::string::npos) {
            text +=
                "\t\turl: 'http://" + address + ":" + std::to_string(port) + "/SendCommand?command=' + inp,";
        } else {
            text += line;
        }
        text += '\n';
    }
    // Opening truncates the file, so all its lines must have been read before this point.
    std::ofstream out(htdocs / "sender.js", std::ios::binary | std::ios::trunc);
    // Flushed here so that a write error shows in the result rather than going unnoticed in the
    // destructor.
    return out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush();
}

KeyServer::KeyServer(KeyServerLimits limits) : state(std::make_shared<State>(limits)) {}

// The accept thread must be joined first, since destroying a joinable std::thread ends the
// program.
KeyServer::~KeyServer() {
    stop();
}

// False only when the port cannot be listened on. That is tried first, so sender.js is left alone
// if it fails. A server already running keeps its port, even if another one is asked for.
bool KeyServer::start(unsigned short port) {
    if (state->keyServerRunning) {
        return true;
    }
    if (state->keyListener.listenReusable(port) != sf::Socket::Done) {
        writeLog(LogServer, "Unable to listen for keys server on port " + std::to_string(port) + ".");
        return false;
    }
    std::error_code error;
    const fs::path folder = fs::path(programFolder) / "htdocs";
    state->htdocs = fs::canonical(folder, error);
    if (error) {
        // canonical fails when the folder does not exist; an absolute path still lets the server
        // run and answer.
        state->htdocs = fs::absolute(folder, error).lexically_normal();
    }
    // The accept thread takes every waiting connection at once, and must find out when none is left.
    state->keyListener.setBlocking(false);
    // Asked from the listener because port 0 lets the system choose one, and sender.js needs the
    // real number.
    state->port = state->keyListener.getLocalPort();
    sf::IpAddress address = sf::IpAddress::getLocalAddress();
    // Without a network address the pages still work in a browser on this machine.
    if (address == sf::IpAddress::None) {
        address = sf::IpAddress::LocalHost;
    }
    // The result is ignored: the server also runs without a sender.js it can rewrite.
    rewriteSenderScript(state->htdocs, address.toString(), state->port);
    // Must be set before the thread starts, as the loop tests it first and would end at once.
    state->keyServerRunning = true;
    acceptThread = std::thread(acceptLoop, state);
    return true;
}

void KeyServer::stop() {
    // Tests the thread and not the flag, so a stop before any start, or a second one, does
    // nothing.
    if (!acceptThread.joinable()) {
        return;
    }
    state->keyServerRunning = false;
    acceptThread.join();
    std::unique_lock<std::mutex> lock(state->handlersMutex);
    // Waits at most stopWaitMs for the connection threads. Those still busy afterwards go on with
    // their share of the state.
    state->handlersChanged.wait_for(lock, std::chrono::milliseconds(state->limits.stopWaitMs),
                                    [&] { return state->handlers == 0; });
    state->port = 0;
}

bool KeyServer::isRunning() const {
    return state->keyServerRunning;
}

unsigned short KeyServer::port() const {
    return state->port;
}

// A snapshot from the accept loop's last pass, not a live count.
int KeyServer::waitingConnections() const {
    return state->waiting;
}

int KeyServer::activeHandlers() const {
    std::lock_guard<std::mutex> lock(state->handlersMutex);
    return state->handlers;
}

namespace {

// Guards the pointer and puts starts and stops in order. It is held throughout a stop, so the
// queries below may wait until that stop is done.
std::mutex programServerMutex;
std::unique_ptr<KeyServer> programServer;

} // namespace

bool startKeyServer(unsigned short port) {
    std::lock_guard<std::mutex> lock(programServerMutex);
    // Built on the first start and kept after a stop, so later starts reuse the same object.
    if (!programServer) {
        programServer = std::make_unique<KeyServer>();
    }
    return programServer->start(port);
}

void stopKeyServer() {
    std::lock_guard<std::mutex> lock(programServerMutex);
    if (programServer) {
        programServer->stop();
    }
}

bool isKeyServerRunning() {
    std::lock_guard<std::mutex> lock(programServerMutex);
    return programServer && programServer->isRunning();
}

// 0 before the first start and after a stop.
unsigned short keyServerListenPort() {
    std::lock_guard<std::mutex> lock(programServerMutex);
    return programServer ? programServer->port() : 0;
}
