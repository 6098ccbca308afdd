// The key server over real loopback sockets: files of htdocs and nothing outside it, requests that are
// too long, too slow or too many, idle and hostile peers, and callbacks that reach the simulator double's
// window and nothing else.

#include "EndlessStream.h"
#include "GeneratedLocale.h"
#include "IdlePeers.h"
#include "InputTestDisplay.h"
#include "Sanitizers.h"
#include "SimDoubleProcess.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "tests/simlink/SimDoubleFixture.h"

#include "foundation/Log.h"
#include "platform/SimulatorWindow.h"
#include "runtime/KeyServer.h"
#include "simlink/KeyFile.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/TcpListener.hpp>
#include <SFML/Network/TcpSocket.hpp>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

// Xlib's macros clash with SFML's names, so its headers come last.
#include "platform/linux/X11Display.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
namespace fs = std::filesystem;

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads until the server closes the connection, at most limit.
std::string readToEnd(sf::TcpSocket& socket, std::chrono::milliseconds limit) {
    sf::SocketSelector selector;
    selector.add(socket);
    std::string reply;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!selector.wait(sf::milliseconds(50))) {
            continue;
        }
        char buffer[4096];
        std::size_t count = 0;
        if (socket.receive(buffer, sizeof buffer, count) != sf::Socket::Done) {
            break;
        }
        reply.append(buffer, count);
    }
    return reply;
}

bool connectTo(sf::TcpSocket& socket, unsigned short port) {
    return socket.connect(sf::IpAddress::LocalHost, port, sf::seconds(2)) == sf::Socket::Done;
}

// The whole reply to one request, "" when the server closed without one.
std::string roundTrip(unsigned short port, const std::string& request) {
    sf::TcpSocket socket;
    if (!connectTo(socket, port)) {
        return "<no connection>";
    }
    // a server that refuses a request may reset the connection while it is being sent
    if (!request.empty()) {
        socket.send(request.data(), request.size());
    }
    return readToEnd(socket, 10s);
}

std::string bodyOf(const std::string& reply) {
    const std::size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? "" : reply.substr(end + 4);
}

const std::string notFoundPage = "<HTML><TITLE>Not Found</TITLE>\r\n<BODY><P>The server could not fulfill\r\n"
                                 "your request because the resource specified\r\nis unavailable or "
                                 "nonexistent.\r\n</BODY></HTML>";

TEST(KeyServerRequest, SplitsTheRequestLineAndDecodesQueryValues) {
    struct Case {
        std::string request;
        std::string path;
        CallbackServer::Query query;
    };
    const std::vector<Case> cases = {
        {"GET /SendCommand?command=SimHSINav HTTP/1.1\r\n", "/SendCommand", {{"command", "SimHSINav"}}},
        {"GET /SendCommand?command=SimHSI%4Eav HTTP/1.0\r\nHost: x\r\n\r\n",
         "/SendCommand",
         {{"command", "SimHSINav"}}},
        {"GET /SendCommand?command=A&command=B HTTP/1.1\n", "/SendCommand", {{"command", "A"}}},
        {"GET /x?a=1+2&b=%2B&c=%20d&e=%2541&f=%zz&g=%4 HTTP/1.1\r\n",
         "/x",
         {{"a", "1 2"}, {"b", "+"}, {"c", " d"}, {"e", "%41"}, {"f", std::string(1, '\0')}, {"g", "\x04"}}},
        {"GET /x?%41=v&flag&& HTTP/1.1\r\n", "/x", {{"%41", "v"}, {"flag", "flag"}, {"", ""}}},
        {"GET    /index.html\r\n", "/index.html", {}},
        {"GET /SendCommand HTTP/1.1\r\n", "/SendCommand", {}},
        {"GET HTTP/1.1\r\n", "", {}},
    };
    for (const Case& c : cases) {
        const auto line = CallbackServer::requestLineOf(c.request);
        ASSERT_TRUE(line) << c.request;
        std::string path;
        CallbackServer::Query query{{"stale", "value"}};
        CallbackServer::parseRequestLine(*line, path, query);
        EXPECT_EQ(path, c.path) << c.request;
        EXPECT_EQ(query, c.query) << c.request;
    }
    for (const std::string unanswered : {"", "GET", "GET /index.html HTTP/1.1", "GET     "}) {
        EXPECT_FALSE(CallbackServer::requestLineOf(unanswered)) << unanswered;
    }
}

// A program folder with htdocs, a secret beside it, a sibling folder whose name starts like htdocs, and a
// key server on a free port.
class KeyServerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("htdocs/index.html", "<html>\r\n<body>\n<p>cockpit</p>\n</body></html>\n");
        folder.write("htdocs/page.html", "first\r\nsecond");
        folder.write("htdocs/style.css", "body { }\n");
        folder.write("htdocs/sub/inner.html", "inner\n");
        folder.write("htdocs/sender.js",
                     "function sendCommand(inp) {\n  var r = {\n    url: 'old' + inp,\n  };\n}\n");
        folder.write("secret.txt", "SECRET");
        folder.write("secret.png", "SECRET");
        folder.write("htdocs2/twin.txt", "SECRET");
        picture = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff"s;
        folder.write("htdocs/picture.png", picture);
        fs::create_directory_symlink("..", folder.file("htdocs/out"));
        fs::create_directory_symlink("../htdocs2", folder.file("htdocs/twin"));
        fs::create_symlink("../secret.txt", folder.file("htdocs/leak.html"));
        ASSERT_TRUE(server.start(0));
        port = server.port();
        ASSERT_NE(port, 0);
    }

    std::string get(const std::string& path) {
        return roundTrip(port, "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    }

    TempProgramFolder folder;
    std::string picture;
    KeyServer server{KeyServerLimits{8192, 300, 300, 4, 3000}};
    unsigned short port = 0;
};

// The server closes its connections first, so they wait out TIME_WAIT on its port: a restart (the program's
// key server always takes 8080) must still get the port at once.
TEST_F(KeyServerFiles, StartsAgainOnItsPortRightAfterServing) {
    ASSERT_NE(get("/page.html"), "");
    server.stop();
    ASSERT_TRUE(server.start(port)) << folder.read("logs/server_log.txt");
    EXPECT_EQ(server.port(), port);
    EXPECT_NE(get("/page.html"), "");
}

TEST_F(KeyServerFiles, ServesHtdocsFilesWithTheirTypes) {
    const std::string index = get("/");
    EXPECT_EQ(index.rfind("HTTP/1.1 200 OK\r\nDate: ", 0), 0u) << index;
    EXPECT_TRUE(std::regex_search(index, std::regex("\r\nDate: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                                                    "\\d\\d:\\d\\d:\\d\\d \\d{4}\r\nServer: KIVO_Server\r\n"
                                                    "Connection: close\r\n")))
        << index;
    EXPECT_NE(index.find("Content-Type: text/html; charset=ISO-8859-1;\r\n"), std::string::npos) << index;
    EXPECT_EQ(bodyOf(index), "<html><body><p>cockpit</p></body></html>");
    EXPECT_NE(index.find("Content-Length: 40\r\n\r\n"), std::string::npos) << index;

    EXPECT_EQ(bodyOf(get("/page.html?x=1")), "first\nsecond\n");
    EXPECT_EQ(bodyOf(get("/sub/inner.html")), "inner\n");
    EXPECT_NE(get("/style.css").find("Content-Type: text/css; charset=ISO-8859-1;\r\n"), std::string::npos);

    const std::string png = get("/picture.png");
    EXPECT_NE(png.find("Content-Type: image/png; Content-Transfer-Encoding: binary; charset=ISO-8859-1;\r\n"),
              std::string::npos)
        << png;
    EXPECT_NE(png.find("Content-Length: 17\r\n"), std::string::npos);
    EXPECT_EQ(bodyOf(png), picture);

    EXPECT_EQ(bodyOf(get("/missing.html")), notFoundPage);
    EXPECT_EQ(bodyOf(get("/sub/")), notFoundPage);
    const std::string missingPicture = get("/missing.png");
    EXPECT_NE(missingPicture.find("Content-Length: 0\r\n\r\n"), std::string::npos) << missingPicture;
    EXPECT_EQ(bodyOf(missingPicture), "");
}

// The configuration UI switches the process to the user's locale; the date keeps asctime's English names.
TEST_F(KeyServerFiles, DateKeepsItsEnglishNamesUnderTheUsersLocale) {
    GeneratedLocale german("de_DE", "UTF-8");
    ASSERT_TRUE(german.install());
    std::tm sunday{};
    char day[16];
    std::strftime(day, sizeof day, "%a", &sunday);
    ASSERT_STREQ(day, "So") << "a locale whose day names differ, or the check below could not fail";

    for (const std::string& reply : {get("/page.html"), get("/SendCommand?command=SimHSINav")}) {
        std::smatch date;
        ASSERT_TRUE(std::regex_search(reply, date, std::regex("\r\nDate: ([^\r]*)\r\n"))) << reply;
        EXPECT_TRUE(
            std::regex_match(date[1].str(), std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
                                                       "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                       "[ 123]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
            << date[1];
    }
}

TEST_F(KeyServerFiles, AnswersPathsLeadingOutOfHtdocsAsNotFound) {
    const std::vector<std::string> paths = {
        "/../secret.txt",     "/sub/../../secret.txt",
        "/%2e%2e/secret.txt", "/..%2fsecret.txt",
        "/..\\secret.txt",    "/sub\\..\\..\\secret.txt",
        "/out/secret.txt",    "/twin/twin.txt",
        "/leak.html",         "/sub/../page.html",
        "secret.txt",         fs::absolute(folder.file("secret.txt")).string(),
    };
    for (const std::string& path : paths) {
        const std::string reply = get(path);
        EXPECT_EQ(reply.find("SECRET"), std::string::npos) << path;
        EXPECT_EQ(bodyOf(reply), notFoundPage) << path;
    }
    for (const std::string path : {"/../secret.png", "/out/secret.png"}) {
        const std::string reply = get(path);
        EXPECT_NE(reply.find("Content-Length: 0\r\n\r\n"), std::string::npos) << path << reply;
    }
    // a NUL ends the name for the file system, and must not cut "/page.html" out of a longer name
    const std::string withNul = roundTrip(port, "GET /page.html\0.png HTTP/1.1\r\n\r\n"s);
    EXPECT_EQ(withNul.find("first"), std::string::npos) << withNul;
    EXPECT_NE(withNul.find("Content-Length: 0\r\n"), std::string::npos) << withNul;
}

TEST_F(KeyServerFiles, RewritesSenderScriptOncePerStart) {
    const std::string rewritten = folder.read("htdocs/sender.js");
    const std::string expected = "function sendCommand(inp) {\n  var r = {\n\t\turl: 'http://" +
                                 sf::IpAddress::getLocalAddress().toString() + ":" + std::to_string(port) +
                                 "/SendCommand?command=' + inp,\n  };\n}\n";
    EXPECT_EQ(rewritten, expected);
    const std::string served = get("/sender.js");
    EXPECT_NE(served.find("Content-Type: application/javascript; charset=ISO-8859-1;\r\n"),
              std::string::npos);
    EXPECT_EQ(bodyOf(served), expected);

    // a request does not rewrite it again; the next start does
    folder.write("htdocs/sender.js", "url: changed\n");
    EXPECT_EQ(bodyOf(get("/sender.js")), "url: changed\n");
    server.stop();
    ASSERT_TRUE(server.start(0));
    EXPECT_NE(folder.read("htdocs/sender.js").find(":" + std::to_string(server.port()) + "/SendCommand"),
              std::string::npos);
}

TEST_F(KeyServerFiles, ClosesWithoutReplyRequestsTooLongTooSlowOrWithoutLine) {
    // too long before any line break, and a line break that comes too late
    EXPECT_EQ(roundTrip(port, "GET /" + std::string(20000, 'a')), "");
    EXPECT_EQ(roundTrip(port, "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n"), "");

    // a client that says nothing, or stops halfway through the line, is closed after the time-out while
    // others are served
    sf::TcpSocket silent;
    sf::TcpSocket halfway;
    ASSERT_TRUE(connectTo(silent, port));
    ASSERT_TRUE(connectTo(halfway, port));
    ASSERT_EQ(halfway.send("GET /index", 10), sf::Socket::Done);
    EXPECT_EQ(bodyOf(get("/page.html")), "first\nsecond\n");
    EXPECT_EQ(readToEnd(silent, 10s), "");
    EXPECT_EQ(readToEnd(halfway, 10s), "");

    // a line that arrives in two sends is read whole
    sf::TcpSocket split;
    ASSERT_TRUE(connectTo(split, port));
    ASSERT_EQ(split.send("GET /page", 9), sf::Socket::Done);
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(split.send(".html HTTP/1.1\r\n\r\n", 18), sf::Socket::Done);
    EXPECT_EQ(bodyOf(readToEnd(split, 10s)), "first\nsecond\n");

    // a peer that closes before its line break gets nothing
    EXPECT_EQ(roundTrip(port, ""), "");
}

TEST_F(KeyServerFiles, DropsAClientThatStopsReading) {
    folder.write("htdocs/large.png", std::string(64 << 20, 'x'));
    sf::TcpSocket reader;
    ASSERT_TRUE(connectTo(reader, port));
    const std::string request = "GET /large.png HTTP/1.1\r\n\r\n";
    ASSERT_EQ(reader.send(request.data(), request.size()), sf::Socket::Done);
    ASSERT_TRUE(waitFor([&] { return server.activeHandlers() == 1; }, 5s));
    EXPECT_TRUE(waitFor([&] { return server.activeHandlers() == 0; }, 10s));
    EXPECT_EQ(bodyOf(get("/page.html")), "first\nsecond\n");
}

TEST_F(KeyServerFiles, AnswersAtMostItsHandlerCountAndStopsWhileClientsWait) {
    server.stop();
    folder.write("htdocs/large.png", std::string(64 << 20, 'x'));
    KeyServer bounded{KeyServerLimits{8192, 20000, 20000, 2, 3000}};
    ASSERT_TRUE(bounded.start(0));
    // clients that ask for a large file and read none of it hold the connection threads; a silent one
    // holds none
    const auto stall = [&](std::vector<std::unique_ptr<sf::TcpSocket>>& stalled) {
        for (int i = 0; i < 2; ++i) {
            stalled.push_back(std::make_unique<sf::TcpSocket>());
            ASSERT_TRUE(connectTo(*stalled.back(), bounded.port()));
            const std::string request = "GET /large.png HTTP/1.1\r\n\r\n";
            ASSERT_EQ(stalled.back()->send(request.data(), request.size()), sf::Socket::Done);
        }
        ASSERT_TRUE(waitFor([&] { return bounded.activeHandlers() == 2; }, 5s));
    };
    std::vector<std::unique_ptr<sf::TcpSocket>> stalled;
    stall(stalled);
    sf::TcpSocket silent;
    ASSERT_TRUE(connectTo(silent, bounded.port()));
    sf::TcpSocket waiting;
    ASSERT_TRUE(connectTo(waiting, bounded.port()));
    const std::string request = "GET /page.html HTTP/1.1\r\n\r\n";
    ASSERT_EQ(waiting.send(request.data(), request.size()), sf::Socket::Done);
    ASSERT_TRUE(waitFor([&] { return bounded.waitingConnections() == 2; }, 5s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(bounded.activeHandlers(), 2);
    EXPECT_EQ(bounded.waitingConnections(), 2);

    // the stalled ones leave, and the waiting request is answered in its turn
    stalled.clear();
    EXPECT_EQ(bodyOf(readToEnd(waiting, 10s)), "first\nsecond\n");

    stall(stalled);
    bounded.stop();
    EXPECT_FALSE(bounded.isRunning());
    EXPECT_EQ(bounded.activeHandlers(), 0);
    EXPECT_EQ(bounded.waitingConnections(), 0);
    EXPECT_EQ(bounded.port(), 0);
}

// Browsers open idle pre-connections, a sleeping tablet leaves some behind, and a hostile peer may send
// a line that never ends: none of it delays a real request or costs a thread.
TEST_F(KeyServerFiles, IdlePeersAndAnEndlessLineHoldUpNoRequestAndCostNoThread) {
    server.stop();
    KeyServer busy{KeyServerLimits{8192, 60000, 10000, 16, 3000}};
    ASSERT_TRUE(busy.start(0));
    EndlessStream endless(busy.port());
    ASSERT_TRUE(waitFor([&] { return endless.closedConnections() >= 2; }, 10s));
    const int threadsBefore = threadCount();

    IdlePeers idle;
    ASSERT_TRUE(idle.open(busy.port(), 300));
    ASSERT_TRUE(waitFor([&] { return busy.waitingConnections() >= 300; }, 10s)) << busy.waitingConnections();
    EXPECT_EQ(threadCount(), threadsBefore);

    EXPECT_EQ(bodyOf(roundTrip(busy.port(), "GET /page.html HTTP/1.1\r\n\r\n")), "first\nsecond\n");
    EXPECT_EQ(idle.closedCount(), 0u) << "answered only once idle peers were given up on";
    const int closedBefore = endless.closedConnections();
    EXPECT_TRUE(waitFor([&] { return endless.closedConnections() > closedBefore; }, 10s));
}

TEST_F(KeyServerFiles, ClosesTheOldestWaitingConnectionAboveTheLimit) {
    server.stop();
    KeyServerLimits limits{8192, 60000, 10000, 16, 3000};
    limits.maxWaiting = 4;
    KeyServer bounded{limits};
    ASSERT_TRUE(bounded.start(0));
    IdlePeers idle;
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(idle.open(bounded.port(), 1));
        ASSERT_TRUE(waitFor([&] { return bounded.waitingConnections() == i; }, 5s));
    }
    // the oldest is closed as the newest is accepted, long before any deadline, so by the time the
    // newest is answered its end has arrived
    EXPECT_EQ(bodyOf(roundTrip(bounded.port(), "GET /page.html HTTP/1.1\r\n\r\n")), "first\nsecond\n");
    EXPECT_TRUE(idle.closedByServer(0));
    for (std::size_t i = 1; i < idle.size(); ++i) {
        EXPECT_FALSE(idle.closedByServer(i)) << i;
    }
    EXPECT_TRUE(waitFor([&] { return bounded.waitingConnections() == 3; }, 5s));
}

TEST(KeyServerIdle, ClosesIdlePeersAfterTheDeadline) {
    TempProgramFolder folder;
    KeyServer server;
    ASSERT_TRUE(server.start(0));
    IdlePeers idle;
    ASSERT_TRUE(idle.open(server.port(), 100));
    ASSERT_TRUE(waitFor([&] { return server.waitingConnections() == 100; }, 5s));
    EXPECT_EQ(idle.closedCount(), 0u);
    // the deadline is about two seconds from each accept
    EXPECT_TRUE(waitFor([&] { return idle.closedCount() == idle.size(); }, 4s)) << idle.closedCount();
    EXPECT_EQ(server.waitingConnections(), 0);
}

// Below the limit of waiting connections the process may run out of descriptors first (the usual soft
// limit is 1024); the oldest idle peer then makes room for the new connection.
TEST(KeyServerIdle, ClosesTheOldestIdlePeerWhenTheProcessRunsOutOfDescriptors) {
    if (underAddressSanitizer) {
        // The sanitizers' runtime opens descriptors of its own to check memory, and with none left it takes
        // sound objects for broken ones; the other two passes run this test.
        GTEST_SKIP() << "needs every descriptor of the process";
    }
    TempProgramFolder folder;
    KeyServerLimits limits;
    limits.receiveTimeoutMs = 60000;
    KeyServer server{limits};
    ASSERT_TRUE(server.start(0));
    IdlePeers idle;
    ASSERT_TRUE(idle.open(server.port(), 10));
    ASSERT_TRUE(waitFor([&] { return server.waitingConnections() == 10; }, 5s));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // A new descriptor takes the lowest free number below the limit: the limit goes just below the
    // second free number, which leaves one, for the client's own socket. The reply to a command opens no
    // file.
    const int firstFree = ::dup(STDERR_FILENO);
    const int secondFree = ::dup(STDERR_FILENO);
    ::close(firstFree);
    ::close(secondFree);
    ASSERT_GE(firstFree, 0);
    ASSERT_GT(secondFree, firstFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(secondFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const std::string reply = roundTrip(server.port(), "GET /SendCommand?command=SimHSINav HTTP/1.1\r\n\r\n");
    const bool oldestClosed = idle.closedByServer(0);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_TRUE(oldestClosed);
    for (std::size_t i = 1; i < idle.size(); ++i) {
        EXPECT_FALSE(idle.closedByServer(i)) << i;
    }
}

// The system refuses to wait on more descriptors than the process may open: while the wait fails, the
// idle peers' deadlines still hold, and once they are closed the server waits and serves again.
TEST(KeyServerIdle, KeepsTheDeadlinesWhileItsWaitFails) {
    TempProgramFolder folder;
    folder.write("htdocs/page.html", "page");
    KeyServerLimits limits;
    limits.receiveTimeoutMs = 1000;
    KeyServer server{limits};
    ASSERT_TRUE(server.start(0));
    IdlePeers idle;
    ASSERT_TRUE(idle.open(server.port(), 64));
    ASSERT_TRUE(waitFor([&] { return server.waitingConnections() == 64; }, 5s));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const std::size_t closedAtOnce = idle.closedCount();
    const bool allClosed = waitFor([&] { return idle.closedCount() == idle.size(); }, 5s);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(closedAtOnce, 0u) << "closed before the wait could fail: the check below cannot fail";
    EXPECT_TRUE(allClosed) << idle.closedCount();
    EXPECT_EQ(bodyOf(roundTrip(server.port(), "GET /page.html HTTP/1.1\r\n\r\n")), "page\n");
}

TEST(KeyServerListen, LeavesTheServerStoppedWhenThePortIsTaken) {
    TempProgramFolder folder;
    sf::TcpListener taken;
    ASSERT_EQ(taken.listen(0), sf::Socket::Done);
    KeyServer server;
    EXPECT_FALSE(server.start(taken.getLocalPort()));
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.port(), 0);
    EXPECT_NE(
        fileText(logFilePath(LogServer))
            .find("Unable to listen for keys server on port " + std::to_string(taken.getLocalPort()) + "."),
        std::string::npos);
    server.stop();
}

std::string commandRequest(const std::string& command) {
    return "GET /SendCommand?command=" + command + " HTTP/1.1\r\nHost: x\r\n\r\n";
}

TEST(KeyServerCommand, TypesTheCallbackIntoTheSimulatorWindow) {
    ASSERT_TRUE(useInputTestDisplay());
    SimulatorAreasLock areasLock;
    TempProgramFolder folder;
    TempFolder prefix;
    const std::string keyLog = prefix.file("keys.log");
    SimDoubleProcess simulator({"--prefix", prefix.path(), "--key-log", keyLog});
    ASSERT_TRUE(waitFor([] { return platform::findSimulatorWindow() != 0; }, 10s));
    publishKeyFileMap(parseKeyFile(fileText(doubleKeyFile(prefix.path()))));
    ASSERT_NE(keyFileMap()->count("SimHSINav"), 0u);
    simulatorWindow = 0;
    KeyServer server;
    ASSERT_TRUE(server.start(0));

    // the window takes the focus once it is mapped; until then a stroke goes nowhere
    std::string reply;
    ASSERT_TRUE(waitFor(
        [&] {
            reply = roundTrip(server.port(), commandRequest("SimHSIN%61v"));
            return waitFor(
                [&] { return fileText(keyLog).find("press 0x31 2 SimHSINav") != std::string::npos; }, 300ms);
        },
        10s))
        << fileText(keyLog);
    EXPECT_NE(reply.find("Content-Type: text/html; charset=ISO-8859-1\r\nContent-Length: 0\r\n\r\n"),
              std::string::npos)
        << reply;
    EXPECT_EQ(bodyOf(reply), "");

    // unknown, unbound and empty callbacks type nothing; the stroke after them shows they were handled
    for (const std::string command : {"SimNotBound", "SimToggleAutopilot", "SimMasterArm", ""}) {
        EXPECT_EQ(bodyOf(roundTrip(server.port(), commandRequest(command))), "");
    }
    EXPECT_EQ(bodyOf(roundTrip(server.port(), "GET /SendCommand HTTP/1.1\r\n\r\n")), "");
    roundTrip(server.port(), commandRequest("SimICPCom1"));
    ASSERT_TRUE(waitFor(
        [&] { return fileText(keyLog).find("release 0x02 4 SimICPCom1") != std::string::npos; }, 10s));
    std::istringstream lines(fileText(keyLog));
    for (std::string line; std::getline(lines, line);) {
        const std::string callback = line.substr(line.rfind(' ') + 1);
        EXPECT_TRUE(callback == "SimHSINav" || callback == "SimICPCom1" || callback == "-") << line;
    }
    publishKeyFileMap({});
}

TEST(KeyServerCommand, TypesNothingWithoutTheSimulatorWindow) {
    ASSERT_TRUE(useInputTestDisplay());
    TempProgramFolder folder;
    ASSERT_EQ(platform::findSimulatorWindow(), 0u);
    simulatorWindow = 0;
    KeyFileMap map;
    map["SimHSINav"] = KeyFileEntry{0x31, false, false, true, true};
    publishKeyFileMap(map);

    // another program's window has the focus
    platform::X11DisplayPtr display = platform::openX11Display();
    ASSERT_TRUE(display);
    const Window window =
        XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 200, 200, 0, 0, 0);
    XSelectInput(display.get(), window, KeyPressMask | KeyReleaseMask | ExposureMask);
    XMapRaised(display.get(), window);
    XEvent event;
    XWindowEvent(display.get(), window, ExposureMask, &event);
    XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
    XSync(display.get(), False);
    const auto keyEvents = [&] {
        XSync(display.get(), False);
        int count = 0;
        while (XCheckWindowEvent(display.get(), window, KeyPressMask | KeyReleaseMask, &event)) {
            ++count;
        }
        return count;
    };

    KeyServer server;
    ASSERT_TRUE(server.start(0));
    EXPECT_EQ(bodyOf(roundTrip(server.port(), commandRequest("SimHSINav"))), "");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(keyEvents(), 0);
    // the same stroke typed directly does reach the window, so the check above could see one
    sendKeyStroke(0x31, false, false, true);
    EXPECT_TRUE(waitFor([&] { return keyEvents() > 0; }, 5s));
    XDestroyWindow(display.get(), window);
    publishKeyFileMap({});
}

} // namespace
