/*
 * Tests a cockpit display through the two ways of working it: commands, and mouse presses carried
 * by drawn frames. Each test writes a layout section, loads a display from it with make(), then
 * sets the fixture's shared power bits, pointer or clock and reads back pages, pixels, sent
 * callbacks or the saved file. Power takes effect in a drawn frame, so drawAt() comes before a
 * click that needs it. Buttons are indexed from 0 and OSB commands from 1: region 17 and command
 * 18 both select page 0.
 */
#include "pedestal/CenterPedestal60.h"
#include "foundation/TextRenderer.h"
#include "foundation/XmlHelpers.h"
#include "pedestal/TACMAP.h"
#include "simlink/FalconInstall.h"

#include "tests/instruments/InstrumentTestSupport.h"

#include <SFML/Graphics/Image.hpp>
#include <filesystem>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace {

constexpr std::uint32_t unpowered = 0;
constexpr std::uint32_t emergency = 0x2;
// Full power contains the emergency bit too, 0x2 | 0x8 = 0xA, so the step down to emergency clears
// one bit and leaves 0x2 set.
constexpr std::uint32_t fullPower = 0x2 | 0x8;

// The display at half its design size, 264 x 380 at (100, 50), in a layout file of its own.
class PedestalTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/images", folder.file("images"),
                              std::filesystem::copy_options::recursive);
    }
    // The layout must be loaded before load(), which looks for the section named CP60; extra goes
    // inside that section. No frame is drawn here, so the new display has not seen any power bits
    // yet. The load is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    std::unique_ptr<CenterPedestal60> make(const std::string& extra = "") {
        loadLayoutFile(section("CP60", placed(100, 50, 264, 380), extra));
        auto display = std::make_unique<CenterPedestal60>("CP60");
        EXPECT_TRUE(display->load());
        return display;
    }
    // The bits stay in flightData after this frame, so the frames that click() draws later run on
    // the same power.
    sf::Image drawAt(CenterPedestal60& display, std::uint32_t powerBits) {
        flightData.powerBits = powerBits;
        return frame(display);
    }
    // One frame with the left button down over region, then one with it up.
    void click(CenterPedestal60& display, std::size_t region) {
        const GaugeButton& button = display.getButtons().at(region);
        pointer = {button.x + button.w / 2, button.y + button.h / 2};
        leftDown = true;
        frame(display);
        leftDown = false;
        frame(display);
        // Parked off the display, so that later frames do not find the pointer over a button.
        pointer = {-100, -100};
    }
    // Lit pixels of an OSB's label.
    static int labelInk(const sf::Image& image, const CenterPedestal60& display, std::size_t region) {
        const sf::Vector2f at = display.labelAnchor(region);
        const sf::Vector2f size =
            region >= 13 && region <= 17 ? display.getHLabelSize() : display.getVLabelSize();
        // The counted area is inset by 2 pixels on each side, hence 4 off the width and height,
        // which keeps the label's border out of the count.
        return countNear(image,
                         {static_cast<int>(at.x) + 2, static_cast<int>(at.y) + 2,
                          static_cast<int>(size.x) - 4, static_cast<int>(size.y) - 4},
                         sf::Color::White, 120);
    }

    MessageRecorder boxes;
};

// Takes one display through its power states, each step building on the one before. The saved page
// is kept apart from the shown one: emergency power forces page 1 onto the screen and pageNext()
// moves on to 2, yet the saved 3 survives and returns with full power.
TEST_F(PedestalTest, PowerDecidesThePageAndEmergencyPowerShowsOnlyTheFlightLabel) {
    auto display = make("<lastpage>3</lastpage>");
    EXPECT_EQ(display->getPage(), 1);
    EXPECT_EQ(display->getSavedPage(), 3);

    sf::Image shown = drawAt(*display, unpowered);
    EXPECT_FALSE(display->isPowered());
    EXPECT_EQ(labelInk(shown, *display, 16), 0) << "dark without power";

    drawAt(*display, fullPower);
    EXPECT_TRUE(display->isPowered());
    EXPECT_EQ(display->getPage(), 3) << "full power restores the saved page";

    shown = drawAt(*display, emergency);
    EXPECT_EQ(display->getPage(), 1);
    EXPECT_GT(labelInk(shown, *display, 16), 5) << "the flight page's label";
    for (const std::size_t other : {13u, 14u, 15u, 17u}) {
        EXPECT_EQ(labelInk(shown, *display, other), 0) << other;
    }
    // With full power region 13 would select page 4, so an unchanged page 1 means that the press
    // was ignored.
    click(*display, 13);
    EXPECT_EQ(display->getPage(), 1) << "no button reacts on emergency power";
    display->pageNext();
    EXPECT_EQ(display->getPage(), 2) << "commands still act";

    shown = drawAt(*display, fullPower);
    EXPECT_EQ(display->getPage(), 3) << "the saved page, not the one shown before";
    for (const std::size_t page : {13u, 14u, 15u, 16u, 17u}) {
        EXPECT_GT(labelInk(shown, *display, page), 5) << page;
    }
    click(*display, 17);
    EXPECT_EQ(display->getPage(), 0);
    drawAt(*display, unpowered);
    drawAt(*display, emergency);
    EXPECT_EQ(display->getPage(), 1) << "emergency power selects the flight page again after a page change";
}

// The 7 is taken over as it stands and not forced into 0 to 4. No page object belongs to it, but
// the labels are still drawn, and stepping forward leads to page 0 just as it does from page 4.
TEST_F(PedestalTest, APageOutsideTheFiveShowsLabelsButNoPage) {
    auto display = make("<lastpage>7</lastpage>");
    const sf::Image shown = drawAt(*display, fullPower);
    EXPECT_EQ(display->getPage(), 7);
    EXPECT_EQ(display->getCurrentPage(), nullptr);
    EXPECT_GT(labelInk(shown, *display, 16), 5);
    display->pageNext();
    EXPECT_EQ(display->getPage(), 0);
}

// What the commands change, read back from the display and its map.
struct Observed {
    int page;
    bool caged, day;
    // Empty when there is no map. The case table addresses the places by number: 0 mapZoom, 1
    // mapShowBE, 2 mapShowPPT, 3 mapShow, 4 mapColour, 5 mapNorthUp, 6 navOverlay, 7 navSource, 8
    // whether the foreground is white. observe() fills them in this order, so a new place must be
    // matched there and in the table.
    std::optional<std::tuple<int, bool, bool, bool, bool, bool, bool, int, bool>> map;
    bool operator==(const Observed&) const = default;
};

Observed observe(const CenterPedestal60& display) {
    Observed seen{display.getPage(), display.isCaged(), display.isDay(), std::nullopt};
    if (const TACMAP* map = display.getMap()) {
        seen.map = std::make_tuple(map->mapZoom, map->mapShowBE, map->mapShowPPT, map->mapShow,
                                   map->mapColour, map->mapNorthUp, map->navOverlay, map->navSource,
                                   map->foreground == sf::Color::White);
    }
    return seen;
}

TEST_F(PedestalTest, EveryCommandOnEveryPageChangesWhatItNames) {
    using Change = std::function<void(Observed&)>;
    // Turns an edit of the map tuple into a Change. It dereferences the optional, so a row may use
    // it only on page 2, where a map exists.
    const auto mapField = [](auto pick) { return [pick](Observed& o) { pick(*o.map); }; };
    const Change none = [](Observed&) {};
    // A row without a change demands that the command does nothing there: OSB 22 flips mapNorthUp
    // on page 2 and must leave page 3 alone. The rows for OSB 25 and 26 rely on a new map starting
    // at mapZoom 0, so 25 stays at 0 and 26 gives 1.
    const struct {
        int page;
        const char* command; // "next", "prev" or the OSB command's number
        Change change;
        const char* sent;
    } cases[] = {
        {1, "next", [](Observed& o) { o.page = 2; }, ""},
        {4, "next", [](Observed& o) { o.page = 0; }, ""},
        {0, "prev", [](Observed& o) { o.page = 4; }, ""},
        {3, "prev", [](Observed& o) { o.page = 2; }, ""},
        {1, "14", [](Observed& o) { o.page = 4; }, ""},
        {1, "15", [](Observed& o) { o.page = 3; }, ""},
        {1, "16", [](Observed& o) { o.page = 2; }, ""},
        {0, "17", [](Observed& o) { o.page = 1; }, ""},
        {1, "18", [](Observed& o) { o.page = 0; }, ""},
        {1, "3", [](Observed& o) { o.caged = !o.caged; }, ""},
        {0, "3", none, ""},
        {2, "3", none, ""},
        {0, "12", [](Observed& o) { o.day = !o.day; }, ""},
        {1, "12", [](Observed& o) { o.day = !o.day; }, ""},
        {2, "12", [](Observed& o) { o.day = !o.day; }, ""},
        {3, "12", none, ""},
        {4, "12", none, ""},
        {2, "8", mapField([](auto& m) { std::get<1>(m) = !std::get<1>(m); }), ""},
        {2, "9", mapField([](auto& m) { std::get<2>(m) = !std::get<2>(m); }), ""},
        {2, "10", mapField([](auto& m) { std::get<7>(m) = 2; }), "SimHSINav"},
        {2, "11", mapField([](auto& m) { std::get<7>(m) = 1; }), "SimHSITcn"},
        {2, "20", mapField([](auto& m) { std::get<3>(m) = !std::get<3>(m); }), ""},
        {2, "21", mapField([](auto& m) { std::get<4>(m) = !std::get<4>(m), std::get<8>(m) = false; }), ""},
        {2, "22", mapField([](auto& m) { std::get<5>(m) = !std::get<5>(m); }), ""},
        {2, "23", mapField([](auto& m) { std::get<6>(m) = !std::get<6>(m); }), ""},
        {2, "25", none, ""}, // already at the widest range
        {2, "26", mapField([](auto& m) { std::get<0>(m) = 1; }), ""},
        {1, "8", none, ""},
        {1, "10", none, ""},
        {1, "26", none, ""},
        {3, "22", none, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.command);
        auto display = make();
        display->selectPage(c.page, false);
        // The snapshot is edited by the row and then serves as the expected state, so fields that
        // the row does not touch are checked to have stayed as they were. It is taken after
        // selectPage() because the map depends on the page.
        Observed expected = observe(*display);
        c.change(expected);
        sent.clear();
        const std::string command = c.command;
        if (command == "next") {
            display->pageNext();
        } else if (command == "prev") {
            display->pagePrevious();
        } else {
            display->osbCommand(std::stoi(command));
        }
        const Observed seen = observe(*display);
        EXPECT_EQ(seen.page, expected.page);
        EXPECT_EQ(seen.caged, expected.caged);
        EXPECT_EQ(seen.day, expected.day);
        // A page change creates or drops the map, which the snapshot cannot foresee: after OSB 16
        // on page 1 it holds no map while the display has one.
        if (seen.page == c.page) {
            EXPECT_EQ(seen.map, expected.map);
        }
        EXPECT_EQ(sent, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    }
}

// Commands and buttons run in opposite directions here: command 25 lowers mapZoom while region 24
// raises it, and command 26 raises it while region 25 lowers it. A higher mapZoom means a narrower
// range, and the value stays within 0 to 5.
TEST_F(PedestalTest, TheMapCommandsZoomOppositeToTheirNeighbouringButtons) {
    auto display = make();
    // Power comes before selectPage(), since the first frame on full power shows the saved page
    // and would undo an earlier selection.
    drawAt(*display, fullPower);
    display->selectPage(2, false);
    // The reference holds while page 2 stays shown, so nothing below may change the page or cut
    // the power.
    TACMAP& map = *display->getMap();
    map.mapZoom = 3;
    display->osbCommand(25);
    EXPECT_EQ(map.mapZoom, 2) << "CP60_OSB25 widens the range";
    display->osbCommand(26);
    display->osbCommand(26);
    EXPECT_EQ(map.mapZoom, 4) << "CP60_OSB26 narrows it";
    for (int i = 0; i < 3; ++i) {
        display->osbCommand(26);
    }
    EXPECT_EQ(map.mapZoom, 5);

    click(*display, 24);
    EXPECT_EQ(map.mapZoom, 5) << "at the narrowest range already";
    click(*display, 25);
    EXPECT_EQ(map.mapZoom, 4) << "OSB 25 widens";
    click(*display, 24);
    EXPECT_EQ(map.mapZoom, 5) << "OSB 24 narrows";
}

TEST_F(PedestalTest, HeldHsiModeButtonRepeatsWhileOtherButtonsActOnce) {
    auto display = make();
    drawAt(*display, fullPower);
    const auto hold = [&](std::size_t region) {
        sent.clear();
        const GaugeButton& button = display->getButtons().at(region);
        pointer = {button.x + button.w / 2, button.y + button.h / 2};
        leftDown = true;
        // The clock is moved by hand in steps of 50 ms, which makes 21 frames with the button
        // down. Three callbacks are expected from them, so the repeats follow the clock and not
        // the number of frames.
        for (int ms = 0; ms <= 1000; ms += 50) {
            now = sf::seconds(100) + sf::milliseconds(ms);
            frame(*display);
        }
        leftDown = false;
        frame(*display);
    };
    hold(19);
    EXPECT_EQ(sent, std::vector<std::string>(3, "SimStepHSIMode"))
        << "at 0, about 300 ms and about 600 ms later";
    const bool caged = display->isCaged();
    hold(2);
    EXPECT_EQ(display->isCaged(), !caged) << "toggled once";
    EXPECT_TRUE(sent.empty());
}

TEST_F(PedestalTest, SavesPageAndOptionsIntoItsOwnLoadedSection) {
    auto display = make("<savelastpage>true</savelastpage><other>kept</other>");
    drawAt(*display, fullPower);
    const std::string atFullPower = savedLayout();
    click(*display, 16);
    EXPECT_EQ(savedLayout(), atFullPower) << "a press on the current page saves nothing";
    // Commands 3 and 12 flip caged and day in the display; it is the page change by command 16
    // that writes both, together with lastpage 2.
    display->osbCommand(3);
    display->osbCommand(12);
    display->osbCommand(16);
    ConfigDocument written(folder.file("layouts/test.xml"));
    const tinyxml2::XMLElement* section = firstChildElement(&written, "CP60");
    EXPECT_EQ(getChildText(section, "lastpage"), "2");
    EXPECT_EQ(getChildText(section, "day"), "false");
    EXPECT_EQ(getChildText(section, "other"), "kept");
    EXPECT_EQ(getChildText(firstChildElement(section, "savedConfig"), "caged"), "false");

    display->osbCommand(26);
    display->osbCommand(17);
    written.load(folder.file("layouts/test.xml"));
    // Looked up again because the earlier pointer belonged to the content that load() has just
    // replaced.
    section = firstChildElement(&written, "CP60");
    EXPECT_EQ(getChildText(section, "lastpage"), "1");
    EXPECT_EQ(getChildText(firstChildElement(section, "savedConfig"), "mapZoom"), "1")
        << "the map's options go with the page change that drops it";

    const std::string before = savedLayout();
    {
        // The document is changed under its lock, and the block ends before the next command so
        // that the lock is free when the display tries to save.
        const auto held = layoutDocument.lock();
        removeLayoutSection("CP60");
    }
    display->osbCommand(18);
    EXPECT_EQ(savedLayout(), before) << "no section, nothing saved";
    layoutDocument.clear();
    display->osbCommand(17);
    EXPECT_EQ(savedLayout(), before) << "a cleared layout is never written";
    ASSERT_TRUE(layoutDocument.load(folder.file("layouts/test.xml")));
    display.reset();
    EXPECT_EQ(savedLayout(), before) << "nor one loaded again after the display read it";
}

// Full power reloads the display from the layout; whatever the pilot set before the power went, on the
// display or on its map, is there again, whether the power went out or only down to the emergency bus.
TEST_F(PedestalTest, OptionsSetBeforeAPowerLossOutliveTheReloadAtFullPower) {
    // The two losses leave the display in different states. Emergency power moves it to page 1,
    // which has no map, so the map's options must be kept somewhere else until page 2 returns.
    for (const std::uint32_t loss : {unpowered, emergency}) {
        SCOPED_TRACE(loss);
        auto display = make("<lastpage>2</lastpage>");
        drawAt(*display, fullPower);
        ASSERT_NE(display->getMap(), nullptr);
        display->osbCommand(26);
        display->osbCommand(22);
        display->osbCommand(12);
        const int zoom = display->getMap()->mapZoom;
        const bool northUp = display->getMap()->mapNorthUp;
        drawAt(*display, loss);
        drawAt(*display, fullPower);
        ASSERT_NE(display->getMap(), nullptr);
        EXPECT_EQ(display->getMap()->mapZoom, zoom);
        EXPECT_EQ(display->getMap()->mapNorthUp, northUp);
        EXPECT_FALSE(display->isDay());

        // make() finishes before the assignment destroys the old display, so that one goes while
        // the new layout is already loaded. A second display is needed because command 3 acts on
        // page 1 and the first one stands on page 2.
        display = make();
        drawAt(*display, fullPower);
        display->osbCommand(3);
        const bool caged = display->isCaged();
        drawAt(*display, loss);
        drawAt(*display, fullPower);
        EXPECT_EQ(display->isCaged(), caged);
    }
}

// lastpage keeps the page the pilot chose last: the flight page that emergency power forces is never stored,
// neither at the return of full power nor at the end.
TEST_F(PedestalTest, EmergencyPowerNeverBecomesTheLastPage) {
    auto display = make("<savelastpage>true</savelastpage><lastpage>3</lastpage>");
    drawAt(*display, fullPower);
    ASSERT_EQ(display->getPage(), 3);
    click(*display, 17);
    ASSERT_EQ(display->getPage(), 0);
    const auto lastPage = [&] {
        ConfigDocument written(folder.file("layouts/test.xml"));
        return getChildText(firstChildElement(&written, "CP60"), "lastpage");
    };
    EXPECT_EQ(lastPage(), "0");

    drawAt(*display, emergency);
    ASSERT_EQ(display->getPage(), 1);
    drawAt(*display, fullPower);
    EXPECT_EQ(display->getPage(), 0) << "the pilot's page comes back";
    EXPECT_EQ(lastPage(), "0");

    // Destroyed while page 1 is forced, the moment at which saving the shown page instead of the
    // chosen one would store 1.
    drawAt(*display, emergency);
    display.reset();
    EXPECT_EQ(lastPage(), "0");
}

// The search is for the bare word lastpage, which is also part of savelastpage, so it depends on
// make() being called without extra elements. Command 15 goes from page 1 to 3, and this change
// causes the save although no frame was drawn.
TEST_F(PedestalTest, WithoutSavelastpageThePageStaysOutOfTheLayout) {
    auto display = make();
    display->osbCommand(15);
    const std::string saved = savedLayout();
    EXPECT_EQ(saved.find("lastpage"), std::string::npos);
    EXPECT_NE(saved.find("<caged>true</caged>"), std::string::npos) << "the first save creates savedConfig";
    EXPECT_NE(saved.find("<day>true</day>"), std::string::npos);
}

// The rows cover the top, right, bottom and left edges in window coordinates, with the display's
// corner at (100, 50). Region 18 spans x 100 to 118 without a bezel; with one it starts at 80 and
// is 40 wide, so it ends at 120 and lies on both sides of the edge at 100.
TEST_F(PedestalTest, OsbRegionsReachIntoTheBezelOrSitOnTheDisplayEdges) {
    const struct {
        const char* extra;
        std::size_t region;
        sf::IntRect expected;
    } cases[] = {
        {"", 0, {100 + 37, 50, 26, 18}},
        {"", 5, {100 + 264 - 18, 50 + 20, 18, 30}},
        {"", 13, {100 + 201, 50 + 380 - 18, 26, 18}},
        {"", 18, {100, 50 + 332, 18, 30}},
        {"<bezel>true</bezel>", 0, {100 + 37, 50 - 22, 26, 18 + 27}},
        {"<bezel>true</bezel>", 5, {100 + 266 - 22, 50 + 20, 18 + 22, 30}},
        {"<bezel>true</bezel>", 13, {100 + 201, 50 + 384 - 27, 26, 18 + 27}},
        {"<bezel>true</bezel>", 18, {100 - 20, 50 + 332, 18 + 22, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extra) + " region " + std::to_string(c.region));
        auto display = make(c.extra);
        ASSERT_EQ(display->getButtons().size(), CenterPedestal60::regionCount);
        const GaugeButton& b = display->getButtons()[c.region];
        EXPECT_EQ(sf::IntRect(b.x, b.y, b.w, b.h), c.expected);
    }
}

TEST_F(PedestalTest, OnlyTheColourButtonShowsLoadingWhileTheMapPictureDecodes) {
    // pictures large enough that decoding them outlasts a frame
    sf::Image picture;
    picture.create(4096, 4096, sf::Color::Blue);
    std::filesystem::create_directories(folder.file("gauges/cp60/maps"));
    ASSERT_TRUE(picture.saveToFile(folder.file("gauges/cp60/maps/Test.png")));
    ASSERT_TRUE(picture.saveToFile(folder.file("gauges/cp60/maps/TestWhite.png")));
    std::filesystem::copy(KIVO_PROGRAM_DIR "/fonts", folder.file("fonts"),
                          std::filesystem::copy_options::recursive);
    TextRenderer::instance().loadFonts();
    // The name matches the picture files written above and has to be set before the display builds
    // its map. It outlives the display, so the test empties it again at the end.
    setCurrentTheaterName("Test");
    auto display = make("<lastpage>2</lastpage>");
    drawAt(*display, fullPower);
    ASSERT_NE(display->getMap(), nullptr);
    // An area of 144 x 40 around the middle of the display, which lies at 100 + 132 across and 50
    // + 190 down.
    const auto loadingInk = [&](const sf::Image& shown) {
        return countNear(shown, {100 + 60, 50 + 170, 144, 40}, sf::Color::White, 60);
    };

    display->osbCommand(21);
    sf::Image shown = drawAt(*display, fullPower);
    // Decoding goes on beside the frames and may already be over, so the pixels are judged only
    // while the reload still runs.
    if (display->getMap()->isReloading()) {
        EXPECT_EQ(loadingInk(shown), 0) << "the command switches without the feedback";
    }
    display->getMap()->finishReload();

    // The press is written out because click() discards its images, and the frame after the
    // release is needed here.
    const GaugeButton& osb20 = display->getButtons().at(20);
    pointer = {osb20.x + osb20.w / 2, osb20.y + osb20.h / 2};
    leftDown = true;
    drawAt(*display, fullPower);
    leftDown = false;
    shown = drawAt(*display, fullPower);
    if (display->getMap()->isReloading()) {
        EXPECT_GT(loadingInk(shown), 20) << "the press is answered at once";
    }
    display->getMap()->finishReload();
    EXPECT_EQ(loadingInk(drawAt(*display, fullPower)), 0) << "the page once the picture is in";
    display.reset();
    setCurrentTheaterName("");
}

// The definition has a single button, yet the display must still offer regionCount regions, so
// that an index taken from an OSB stays in range.
TEST_F(PedestalTest, AShortDefinitionLeavesTheMissingRegionsInert) {
    folder.write("gauges/CP60.xml",
                 "<Gauge><type name=\"default\"><buttons><button name=\"A\">0,0,10,10</button>"
                 "</buttons></type></Gauge>");
    auto display = make();
    ASSERT_EQ(display->getButtons().size(), CenterPedestal60::regionCount);
    drawAt(*display, fullPower);
    click(*display, 0);
    EXPECT_EQ(display->getPage(), 1);
}

} // namespace
