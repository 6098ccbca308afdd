/*
 * Draws a lamp coloured by the server state with the client count printed on it. Each draw takes
 * one reading, from the replacement source if one is set and otherwise from the server singleton,
 * so colour and count come from the same call.
 */
#include "instruments/ServerStatus.h"

#include "foundation/TextRenderer.h"
#include "runtime/KIVO_server.h"

#include <cmath>
#include <utility>

namespace {

// Held in a function so that it is built on first use; all lamps share it.
ServerStatus::Source& source() {
    static ServerStatus::Source instance;
    return instance;
}

ServerStatus::Reading read() {
    if (source()) {
        return source()();
    }
    const KIVO_server& server = KIVO_server::instance();
    return {server.getServerState(), server.getClientCount()};
}

} // namespace

ServerStatus::ServerStatus(const std::string& gaugeName) : Gauge(gaugeName) {}

std::optional<sf::Color> ServerStatus::colourOf(int state) {
    switch (state) {
    case ServerStopped:
        return sf::Color(255, 0, 0);
    case ServerWaitingForSimulator:
        return sf::Color(255, 255, 0);
    case ServerServing:
        return sf::Color(0, 255, 0);
    default:
        return std::nullopt;
    }
}

void ServerStatus::setSource(Source replacement) {
    source() = std::move(replacement);
}

void ServerStatus::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    const Reading reading = read();
    // An unknown state leaves the fill as it was, so the lamp keeps its last colour.
    if (const std::optional<sf::Color> colour = colourOf(reading.state)) {
        setFillColor(*colour);
    }
    target->draw(shape);
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(3, std::trunc(shape.getSize().y), sf::Color::Black);
    text.printAt(*target, shape.getPosition(), "%d", reading.clients);
}
