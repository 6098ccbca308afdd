#pragma once

#include "runtime/Gauge.h"

#include <functional>
#include <optional>
#include <string>

// The display client's lamp (layout section "ClientStatus"): red while stopped, yellow while it waits for
// the simulator or connects to the data server, green while it runs on the simulator or is connected.
class ClientStatus : public Gauge {
public:
    // Where the lamp reads the client's state (ClientState) from.
    using Source = std::function<int()>;

    explicit ClientStatus(const std::string& name);

    // Colours the lamp by the client's state.
    void draw(KIVOWindow* target) override;

    // The lamp's colour for a client state; none for a state it does not know.
    static std::optional<sf::Color> colourOf(int state);
    // Reads from source in place of this process's display client, for a tool that draws the lamp without
    // one; an empty source goes back to the client. Only while no lamp is being drawn.
    static void setSource(Source source);
};
