#pragma once

// Simulator callbacks sent as keystrokes: into the local simulator's window, or through a data server's
// HTTP key server when the display client is remote.

#include <cstdint>
#include <functional>
#include <string>

// The port of the data server's HTTP key server.
inline constexpr unsigned short keyServerPort = 8080;
// How long a remote callback may take, connection and reply together, in milliseconds.
inline constexpr int remoteCallbackTimeoutMs = 3000;
// How long a local callback waits for the simulator's window to take the keyboard focus, in milliseconds.
inline constexpr int simulatorFocusTimeoutMs = 200;

struct KeyFileEntry;

// Where callbacks go at the moment of sending.
struct CallbackRoute {
    bool remote = false;    // true: through the key server at serverHost
    std::string serverHost; // the data server's address
};

// The display client registers how to read its current settings; without a source, callbacks go to the
// local simulator.
void setCallbackRouteSource(std::function<CallbackRoute()> source);

// Presses and releases the key with its modifiers in whatever window has the keyboard focus; a stroke the
// display server acts on itself (platform::isReservedKeyStroke) is refused and types nothing.
void sendKeyStroke(std::uint16_t scanCode, bool shift, bool alt, bool ctrl);

// Types entry's key for callback name as sendKeyStroke does. A refused key is logged in logTarget's log,
// once per callback until the next key-file map is published.
void sendCallbackKey(const std::string& name, const KeyFileEntry& entry, int logTarget);

// Asks the simulator to run callback name: remotely through the key server, or locally by bringing the
// simulator's window to the front and, once it has the keyboard focus, typing the callback's key from the
// key-file map. An unknown, unbound or reserved callback, a missing simulator window, a window that does
// not get the focus within simulatorFocusTimeoutMs or a failed request sends nothing; only a refusal and
// a missed focus are logged (in the client log). After a missed focus the callbacks of the next moments
// do not wait for it: they type only when the window already has it.
void sendSimCallback(const std::string& name);

// Sends "GET /SendCommand?command=<name>" (name percent-encoded) to host:port and waits for the reply,
// which is ignored, at most timeoutMs in all. True when the request was sent whole.
bool sendRemoteCallback(const std::string& host, unsigned short port, const std::string& name,
                        int timeoutMs = remoteCallbackTimeoutMs);
