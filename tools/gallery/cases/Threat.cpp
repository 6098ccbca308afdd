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

// Bearings in this file are written in degrees and multiplied by this where radians are needed, so
// 90 becomes about 1.571.
constexpr float degrees = 3.14159265f / 180;
// Side in pixels of the painted scope, the shared texture and the rectangle handed on. The three
// must agree, since the whole picture is uploaded and shown unscaled.
constexpr unsigned scopeSide = 256;

// Paints a picture like the simulator's RWR scope into the shared cockpit texture, as its rwr rectangle,
// and gives the layout gauge that rectangle as the display client does.
void paintSimulatorScope() {
    const sf::Color green(60, 255, 60);
    sf::RenderTexture scope;
    if (!scope.create(scopeSide, scopeSide)) {
        // Leaves the shared texture, its rectangles and the gauge as they were.
        return;
    }
    scope.clear(sf::Color::Black);
    for (const float radius : {42.5f, 84.5f}) {
        sf::CircleShape ring(radius, 60);
        // A circle shape's origin is the corner of its bounding box, so it is moved to the middle
        // for the position to mean the centre.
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
        // Bearings run clockwise from the top of the scope, and y grows downwards, hence sine for
        // x and a subtracted cosine for y. The U at bearing 200 and radius 100 lands near (94,
        // 222), below and left of the centre.
        const sf::Vector2f at(scopeSide / 2.f + t.radius * std::sin(t.bearing * degrees),
                              scopeSide / 2.f - t.radius * std::cos(t.bearing * degrees));
        text.drawCentredAt(scope, t.symbol, at);
    }
    // Drawing reaches the render texture's own texture only with this call, so it must come before
    // the picture is copied.
    scope.display();
    sf::Texture& shared = SharedMemoryExtractor::instance().sharedTexture();
    if (!shared.create(scopeSide, scopeSide)) {
        return;
    }
    // The pixels are copied because scope and its texture are destroyed on return, while the gauge
    // below keeps being drawn from the shared one.
    shared.update(scope.getTexture().copyToImage());
    std::array<int, 36> rects{};
    // The other entries stay zero, so the rectangle starts at (0, 0) and the other displays have
    // no extent.
    rects[30] = rects[31] = scopeSide;
    SharedMemoryExtractor::instance().setTextureRects(rects);
    // Without such a gauge the shared texture and its rectangles are still filled.
    if (Gauge* rwr = findGauge("RWR")) {
        rwr->setTexture(&shared);
        rwr->setTextureRect({0, 0, static_cast<int>(scopeSide), static_cast<int>(scopeSide)});
    }
}

void setInfo(FlightDataRecord& data, const std::string& text) {
    // Clearing the whole field first removes any earlier text. Copying at most its size less one
    // then keeps a terminating zero, so text that is too long loses its tail.
    std::memset(data.rwrInfo, 0, sizeof data.rwrInfo);
    std::memcpy(data.rwrInfo, text.data(), std::min(text.size(), sizeof data.rwrInfo - 1));
}

// One contact as a case writes it; its place in the list becomes its slot in the flight data.
struct Contact {
    int symbol;
    float bearing; // degrees
    float lethality;
};

// The RWR bus powered, the heading sampled as it stands, the contacts in their slots.
auto threats(const std::string& info, std::initializer_list<Contact> contacts, bool simulatorScope = false) {
    // The list is copied into a vector because an initializer_list does not own its elements, and
    // those of a braced argument are gone by the time the gallery calls the function.
    return [info, list = std::vector<Contact>(contacts), simulatorScope](FlightDataRecord& data) {
        data.powerBits = 0x8;
        data.yaw = 0;
        data.currentHeading = 0;
        setInfo(data, info);
        // The list must fit the record's contact arrays, as each contact fills one slot. An empty
        // list gives a count of zero.
        data.rwrObjectCount = static_cast<int>(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            data.rwrSymbol[i] = list[i].symbol;
            // The record takes radians: a contact written at 30 is stored as about 0.524.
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

// Section and name together form the picture's file name, so a pair must not repeat or the later
// picture replaces the earlier. RWR and ATD can both have a simulator_picture.
static GalleryCases cases{
    {.section = "RWR",
     .name = "simulator_picture",
     .fly = threats("", {}, true),
     .extra = "<image>gauges/rwr.png</image>"},
    {.section = "RWR",
     .name = "no_data",
     .fly =
         [](FlightDataRecord& data) {
             // Paints and hands over the same scope as simulator_picture, so the two cases differ
             // only in the validity flag. The renderer sets that flag before calling this
             // function, so clearing it here lasts through the drawing.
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

namespace {

// The contact flags of one slot: new, selected, missile activity, launch.
struct Flags {
    // Index into the contact list given alongside, counted from 0.
    int slot;
    bool fresh, selected, activity, launch;
};

// threats() with the slots' flags set, and the countermeasure counts and lamps the side labels read.
auto flagged(const std::string& info, std::initializer_list<Contact> contacts,
             std::initializer_list<Flags> flags, std::uint32_t lightBits2 = 0, bool simulatorScope = false) {
    return [base = threats(info, contacts, simulatorScope), list = std::vector<Flags>(flags),
            lightBits2](FlightDataRecord& data) {
        // Fills the contacts first. Slots without a Flags entry keep the values of the record,
        // which the renderer resets before each case.
        base(data);
        data.chaffCount = 24;
        data.flareCount = 6;
        data.cmdsMode = 4;
        data.lightBits2 = lightBits2;
        for (const Flags& f : list) {
            data.rwrNewDetection[f.slot] = f.fresh;
            data.rwrSelected[f.slot] = f.selected;
            data.rwrMissileActivity[f.slot] = f.activity;
            data.rwrMissileLaunch[f.slot] = f.launch;
        }
    };
}

// A new search radar, a tracking SAM, a locked fighter and a launching SAM, with a hatted number and a ship.
const std::initializer_list<Contact> engagement = {{5, 20, 0.75f},  {8, 100, 0.5f},  {22, 200, 0.35f},
                                                   {10, 290, 0.6f}, {70, 330, 0.8f}, {18, 150, 0.8f}};
// Slots follow the order of engagement: 0 is symbol 5, 2 is symbol 22 and 3 is symbol 10.
// Inserting a contact ahead of these means renumbering them.
const std::initializer_list<Flags> engagementFlags = {
    {0, true, false, false, false}, {2, false, true, false, false}, {3, false, true, true, true}};
// Cases append further tags to this, so those are the first to be lost if the text outgrows the
// record's field. It must stand above the table, which reads it during static initialisation.
const std::string engagementInfo = "<type>6<onpwr><trklst>01<cslst>00001";
// GO, the SRCH and PRI labels lit, the flares low.
constexpr std::uint32_t engagementLamps = 0x40 | 0x1000 | 0x4 | 0x800 | 0x200;

} // namespace

// The priority line case gives 290, the bearing of the launching contact in slot 3, while the
// boxes case gives 45, which no contact has. A margin of 230 sets the gauge at (230, 230) and
// makes the window 460 pixels larger each way.
static GalleryCases atdSymbology{
    {.section = "ATD",
     .name = "engagement",
     .fly = flagged(engagementInfo, engagement, engagementFlags, engagementLamps),
     .frames = 3},
    {.section = "ATD",
     .name = "engagement_priority_line",
     .fly = flagged(engagementInfo + "<onpri><prih>290<prir>1", engagement, engagementFlags, engagementLamps),
     .frames = 3,
     .extra = "<priomode>atd</priomode>"},
    {.section = "ATD",
     .name = "engagement_priority_boxes_carapace",
     .fly = flagged(engagementInfo + "<onpri><prih>45<prir>2", engagement, engagementFlags, 0x8 | 0x100),
     .frames = 3,
     .extra = "<labels>carapace</labels>"},
    {.section = "ATD",
     .name = "launch_lines_over_simulator_picture",
     .fly = flagged("<type>3<onpwr>", engagement, engagementFlags, 0, true),
     .frames = 3},
    {.section = "ATD",
     .name = "bit_page",
     .fly = flagged("<type>6<onpwr><on1bit>", {}, {}, 0x80),
     .frames = 3},
    {.section = "ATD",
     .name = "bezel",
     .fly = flagged(engagementInfo, engagement, engagementFlags, engagementLamps),
     .frames = 3,
     .extra = "<bezel>true</bezel>",
     .margin = 230},
    {.section = "ATD",
     .name = "bezel_display_off",
     .fly = flagged("<type>6", engagement, engagementFlags),
     .frames = 3,
     .extra = "<bezel>true</bezel>",
     .margin = 230},
};
