#include "simlink/KeySender.h"

#include "foundation/Log.h"
#include "platform/KeyInjector.h"
#include "platform/SimulatorWindow.h"
#include "simlink/KeyFile.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/TcpSocket.hpp>
#include <SFML/System/Sleep.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

std::mutex routeMutex;
std::function<CallbackRoute()> routeSource;

using Clock = std::chrono::steady_clock;

std::mutex refusedMutex;
// The callbacks whose refusal each log already holds; they hold it for the key-file map current then.
std::map<int, std::set<std::string>> refusedCallbacks;
std::weak_ptr<const KeyFileMap> refusalsMap;

// Set while the simulator's window keeps missing the focus, so that a pilot pressing on does not fill the
// log; the next callback that gets through clears it.
std::atomic<bool> focusMissed{false};

// After a miss, callbacks only look whether the focus has come until the simulator window is seen with
// it or this long has passed without a miss: a held button fires every frame, and a wait each time would
// stall the frame thread.
constexpr auto focusWaitPause = std::chrono::seconds(2);
// Clock ticks since its epoch until which callbacks do not wait for the focus.
std::atomic<Clock::rep> noFocusWaitUntil{0};

CallbackRoute currentRoute() {
    std::function<CallbackRoute()> source;
    {
        std::lock_guard<std::mutex> lock(routeMutex);
        source = routeSource;
    }
    return source ? source() : CallbackRoute{};
}

// A callback name is outside input on the way to the server: escaped, it cannot add parameters or end
// the request line.
std::string percentEncoded(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

sf::Time remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return sf::milliseconds(static_cast<sf::Int32>(left > 0 ? left : 0));
}

// Waits until socket can be read or the deadline passes.
bool waitReadable(sf::TcpSocket& socket, Clock::time_point deadline) {
    const sf::Time left = remaining(deadline);
    if (left == sf::Time::Zero) {
        return false;
    }
    sf::SocketSelector selector;
    selector.add(socket);
    return selector.wait(left) && selector.isReady(socket);
}

void logRefusal(const std::string& name, int logTarget) {
    const auto current = keyFileMap();
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(refusedMutex);
        // a key file read anew is reported anew
        if (refusalsMap.lock() != current) {
            refusedCallbacks.clear();
            refusalsMap = current;
        }
        first = refusedCallbacks[logTarget].insert(name).second;
    }
    if (first) {
        writeLog(logTarget, "Callback " + name +
                                " not sent: the display server acts on its key combination itself here "
                                "(console switch, video mode or end of session).");
    }
}

int focusTimeoutMs() {
    return Clock::now().time_since_epoch().count() < noFocusWaitUntil.load() ? 0 : simulatorFocusTimeoutMs;
}

} // namespace

void setCallbackRouteSource(std::function<CallbackRoute()> source) {
    std::lock_guard<std::mutex> lock(routeMutex);
    routeSource = std::move(source);
}

void sendKeyStroke(std::uint16_t scanCode, bool shift, bool alt, bool ctrl) {
    platform::injectKeyStroke(scanCode, shift, alt, ctrl);
}

void sendCallbackKey(const std::string& name, const KeyFileEntry& entry, int logTarget) {
    bool reserved = false;
    if (!platform::injectKeyStroke(entry.scanCode, entry.shift, entry.alt, entry.ctrl, &reserved) &&
        reserved) {
        logRefusal(name, logTarget);
    }
}

void sendSimCallback(const std::string& name) {
    const CallbackRoute route = currentRoute();
    if (route.remote) {
        sendRemoteCallback(route.serverHost, keyServerPort, name);
        return;
    }
    const auto map = keyFileMap();
    const auto found = map->find(name);
    if (found == map->end() || found->second.isUnbound()) {
        return;
    }
    const platform::WindowHandle window = simulatorWindow.load();
    if (window == 0) {
        return;
    }
    // A window manager hands the focus over some time after the request; typed before that, the key
    // would land in the window that has it, often the display window just touched.
    const bool broughtToFront = platform::bringWindowToFront(window);
    if (!broughtToFront || !platform::waitForInputFocus(window, focusTimeoutMs())) {
        if (broughtToFront) {
            noFocusWaitUntil = (Clock::now() + focusWaitPause).time_since_epoch().count();
        }
        if (!focusMissed.exchange(true)) {
            writeLog(LogClient,
                     "Callback " + name + " not sent: the simulator window did not get the focus.");
        }
        return;
    }
    focusMissed = false;
    noFocusWaitUntil = 0;
    sendCallbackKey(name, found->second, LogClient);
}

bool sendRemoteCallback(const std::string& host, unsigned short port, const std::string& name,
                        int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const sf::IpAddress address(host);
    // SFML waits without limit when given no time at all.
    if (address == sf::IpAddress::None || remaining(deadline) == sf::Time::Zero) {
        return false;
    }
    sf::TcpSocket socket;
    if (socket.connect(address, port, remaining(deadline)) != sf::Socket::Done) {
        return false;
    }
    const std::string request =
        "GET /SendCommand?command=" + percentEncoded(name) + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
    socket.setBlocking(false);
    std::size_t sent = 0;
    while (sent < request.size()) {
        std::size_t count = 0;
        const auto status = socket.send(request.data() + sent, request.size() - sent, count);
        sent += count;
        if (status == sf::Socket::Error || status == sf::Socket::Disconnected) {
            return false;
        }
        if (sent < request.size()) {
            if (remaining(deadline) == sf::Time::Zero) {
                return false;
            }
            sf::sleep(sf::milliseconds(1));
        }
    }
    // The reply is read to its end only so that the server is not cut off mid-answer.
    char buffer[512];
    while (waitReadable(socket, deadline)) {
        std::size_t count = 0;
        if (socket.receive(buffer, sizeof buffer, count) != sf::Socket::Done) {
            break;
        }
    }
    return true;
}
