#pragma once

#include <functional>
#include <string>

// Status given for a request that got no HTTP answer at all: no connection, a reset, or the time-out.
inline constexpr int httpConnectionFailed = 1001;

// Sends a GET request for url (plain "http://host[:port]/path") and returns at once; done gets the answer's
// status and body on the GUI thread from its event loop, or httpConnectionFailed when no answer came within
// timeoutMs. The configuration window never waits for the network. GUI thread only.
void httpGet(const std::string& url, int timeoutMs, std::function<void(int status, std::string body)> done);

// Ends every query still under way without calling its done; the application's end does it too, before
// Qt's own end. GUI thread only.
void abandonHttpQueries();
