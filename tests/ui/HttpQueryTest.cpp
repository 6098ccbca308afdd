#include "HttpTestServer.h"
#include "UiTestApp.h"

#include "ui/HttpQuery.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// Polls ready without an event loop; false after five seconds.
bool waitUntil(const std::function<bool()>& ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Each round is one application's life that ends while a query still waits for the host, as a pilot
// closing the program during the public-address or update query; the next application asks afresh. Exits
// with 0 when every round ended cleanly and no answer came.
[[noreturn]] void endApplicationsWithQueriesUnderWay() {
    HttpTestServer host;
    host.beSilent();
    for (std::size_t round = 0; round < 6; ++round) {
        int argc = 1;
        char name[] = "http_query_end";
        char* argv[] = {name, nullptr};
        bool answered = false;
        {
            QCoreApplication application(argc, argv);
            httpGet(host.url("/ip"), 60000, [&answered](int, std::string) { answered = true; });
            if (!processUntil([&] { return host.requestLines().size() > round; })) {
                std::_Exit(3);
            }
        }
        if (answered) {
            std::_Exit(4);
        }
        // whatever held the connection went with the application
        if (!waitUntil([&] { return host.closedByClient(round); })) {
            std::_Exit(5);
        }
    }
    std::exit(0);
}

TEST(HttpQuery, AQueryUnderWayEndsWithTheApplication) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endApplicationsWithQueriesUnderWay(), ::testing::ExitedWithCode(0), "");
}

// Ending the queries by hand (the configuration window closing) drops their answers; a later query works.
TEST(HttpQuery, AbandonedQueriesAreNeverAnswered) {
    uiTestApp();
    HttpTestServer host;
    host.beSilent();
    int answers = 0;
    httpGet(host.url("/ip"), 60000, [&answers](int, std::string) { ++answers; });
    ASSERT_TRUE(processUntil([&] { return host.requestLines().size() == 1; }));
    abandonHttpQueries();
    EXPECT_TRUE(processUntil([&] { return host.closedByClient(0); }));
    host.answer(200, "203.0.113.7");
    std::string body;
    httpGet(host.url("/ip"), 5000, [&](int status, std::string text) {
        ++answers;
        body = std::to_string(status) + " " + text;
    });
    ASSERT_TRUE(processUntil([&] { return answers > 0; }));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(body, "200 203.0.113.7");
}

} // namespace
