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

// Where callbacks go at the moment of sending.
struct CallbackRoute {
    bool remote = false;    // true: through the key server at serverHost
    std::string serverHost; // the data server's address
};

// The display client registers how to read its current settings; without a source, callbacks go to the
// local simulator.
void setCallbackRouteSource(std::function<CallbackRoute()> source);

// Presses and releases the key with its modifiers in whatever window has the keyboard focus.
void sendKeyStroke(std::uint16_t scanCode, bool shift, bool alt, bool ctrl);

// Asks the simulator to run callback name: remotely through the key server, or locally by bringing the
// simulator's window to the front and typing the callback's key from the key-file map. An unknown or
// unbound callback, a missing simulator window or a failed request sends nothing and reports nothing.
void sendSimCallback(const std::string& name);

// Sends "GET /SendCommand?command=<name>" (name percent-encoded) to host:port and waits for the reply,
// which is ignored, at most timeoutMs in all. True when the request was sent whole.
bool sendRemoteCallback(const std::string& host, unsigned short port, const std::string& name,
                        int timeoutMs = remoteCallbackTimeoutMs);
