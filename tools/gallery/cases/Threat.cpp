// The threat-warning displays: the simulator's RWR picture over its azimuth indicator, and the ATD drawing
// its own contacts, showing the simulator's picture instead, and dark.

#include "GalleryCase.h"

#include "foundation/TextRenderer.h"
#include "runtime/Gauge.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr float degrees = 3.14159265f / 180;
constexpr unsigned scopeSide = 256;

// Paints a picture like the simulator's RWR scope into the shared cockpit texture, as its rwr rectangle,
// and gives the layout gauge that rectangle as the display client does.
void paintSimulatorScope() {
    const sf::Color green(60, 255, 60);
    sf::RenderTexture scope;
    if (!scope.create(scopeSide, scopeSide)) {
        return;
    }
    scope.clear(sf::Color::Black);
    for (const float radius : {42.5f, 84.5f}) {
        sf::CircleShape ring(radius, 60);
        ring.setOrigin(radius, radius);
        ring.setPosition(scopeSide / 2.f, scopeSide / 2.f);
        ring.setFillColor(sf::Color::Transparent);
        ring.setOutlineColor(sf::Color(30, 130, 30));
        ring.setOutlineThickness(1);
        scope.draw(ring);
    }
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(2, 22, green);
    const struct {
        const char* symbol;
        float bearing;
        float radius;
    } threats[] = {{"6", 40, 70}, {"U", 200, 100}, {"S", 310, 52}, {"15", 120, 96}};
    for (const auto& t : threats) {
        const sf::Vector2f at(scopeSide / 2.f + t.radius * std::sin(t.bearing * degrees),
                              scopeSide / 2.f - t.radius * std::cos(t.bearing * degrees));
        text.drawCentredAt(scope, t.symbol, at);
    }
    scope.display();
    sf::Texture& shared = SharedMemoryExtractor::instance().sharedTexture();
    if (!shared.create(scopeSide, scopeSide)) {
        return;
    }
    shared.update(scope.getTexture().copyToImage());
    std::array<int, 36> rects{};
    rects[30] = rects[31] = scopeSide;
    SharedMemoryExtractor::instance().setTextureRects(rects);
    if (Gauge* rwr = findGauge("RWR")) {
        rwr->setTexture(&shared);
        rwr->setTextureRect({0, 0, static_cast<int>(scopeSide), static_cast<int>(scopeSide)});
    }
}

void setInfo(FlightDataRecord& data, const std::string& text) {
    std::memset(data.rwrInfo, 0, sizeof data.rwrInfo);
    std::memcpy(data.rwrInfo, text.data(), std::min(text.size(), sizeof data.rwrInfo - 1));
}

struct Contact {
    int symbol;
    float bearing; // degrees
    float lethality;
};

// The RWR bus powered, the heading sampled as it stands, the contacts in their slots.
auto threats(const std::string& info, std::initializer_list<Contact> contacts, bool simulatorScope = false) {
    return [info, list = std::vector<Contact>(contacts), simulatorScope](FlightDataRecord& data) {
        data.powerBits = 0x8;
        data.yaw = 0;
        data.currentHeading = 0;
        setInfo(data, info);
        data.rwrObjectCount = static_cast<int>(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            data.rwrSymbol[i] = list[i].symbol;
            data.rwrBearing[i] = list[i].bearing * degrees;
            data.rwrLethality[i] = list[i].lethality;
        }
        if (simulatorScope) {
            paintSimulatorScope();
        }
    };
}

const std::initializer_list<Contact> fourThreats = {
    {4, 30, 0.7f}, {104, 140, 0.45f}, {21, 250, 0.3f}, {11, 320, 0.8f}};

} // namespace

static GalleryCases cases{
    {.section = "RWR",
     .name = "simulator_picture",
     .fly = threats("", {}, true),
     .extra = "<image>gauges/rwr.png</image>"},
    {.section = "RWR",
     .name = "no_data",
     .fly =
         [](FlightDataRecord& data) {
             threats("", {}, true)(data);
             data.dataValid = false;
         },
     .extra = "<image>gauges/rwr.png</image>"},
    {.section = "ATD", .name = "own_contacts", .fly = threats("<type>6<onpwr>", fourThreats), .frames = 3},
    {.section = "ATD",
     .name = "own_contacts_flipped",
     .fly = threats("<type>6<onpwr><onflip>", fourThreats),
     .frames = 3},
    {.section = "ATD",
     .name = "simulator_picture",
     .fly = threats("<type>3<onpwr>", fourThreats, true),
     .frames = 3},
    {.section = "ATD", .name = "display_off", .fly = threats("<type>6", fourThreats), .frames = 3},
};
