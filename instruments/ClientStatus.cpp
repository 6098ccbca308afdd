/*
 * Draws a lamp whose fill colour follows a state number, polled on each draw from the replaceable
 * source or, while that is empty, from the client itself.
 */
#include "instruments/ClientStatus.h"

#include "runtime/KIVO_client.h"

#include <utility>

namespace {

ClientStatus::Source& source() {
    // Built on first use, so setSource may run before any lamp exists.
    static ClientStatus::Source instance;
    return instance;
}

} // namespace

ClientStatus::ClientStatus(const std::string& gaugeName) : Gauge(gaugeName) {}

std::optional<sf::Color> ClientStatus::colourOf(int state) {
    switch (state) {
    case ClientStopped:
        return sf::Color(255, 0, 0);
    case ClientWaitingForSimulator:
    case ClientConnecting:
        return sf::Color(255, 255, 0);
    case ClientRunningLocal:
    case ClientConnected:
        return sf::Color(0, 255, 0);
    default:
        return std::nullopt;
    }
}

void ClientStatus::setSource(Source replacement) {
    source() = std::move(replacement);
}

void ClientStatus::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const int state = source() ? source()() : KIVO_client::instance().getStatus();
    // A state without a colour leaves the lamp as it was last filled.
    if (const std::optional<sf::Color> colour = colourOf(state)) {
        setFillColor(*colour);
    }
    target->draw(shape);
}
