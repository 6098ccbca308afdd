#pragma once

#include "runtime/Gauge.h"

#include <functional>
#include <optional>
#include <string>

// The data server's lamp (layout section "ServerStatus"): red while stopped, yellow while it waits for the
// simulator, green while it serves, with the number of connected client machines on it.
class ServerStatus : public Gauge {
public:
    // What the lamp shows: the server's state (ServerState) and its client machines.
    struct Reading {
        int state = 0;
        int clients = 0;
    };
    // Where the lamp reads from.
    using Source = std::function<Reading()>;

    explicit ServerStatus(const std::string& name);

    // Colours the lamp by the server's state and writes the client count at its top-left corner.
    void draw(KIVOWindow* target) override;

    // The lamp's colour for a server state; none for a state it does not know.
    static std::optional<sf::Color> colourOf(int state);
    // Reads from source in place of this process's data server, for a tool that draws the lamp without
    // one; an empty source goes back to the server. Only while no lamp is being drawn.
    static void setSource(Source source);
};
