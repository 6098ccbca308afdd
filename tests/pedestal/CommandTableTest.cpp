/*
 * Follows a command from its key binding through the registry to the gauge it acts on, first with
 * gauges that the fixture owns, then with a running client and injected key strokes. Commands are
 * registered during setup; targets are found later by a name lookup and must be cleared before
 * their gauges go away. expectedAfter() states a second time, apart from the display's own code,
 * what its commands do, and a sweep over the pages compares that with stateOf(). The client tests
 * share one client and process-wide documents, so their order of teardown matters.
 */
#include "pedestal/CommandTable.h"
#include "instruments/ADI.h"
#include "instruments/Kneeboard.h"
#include "instruments/Mach.h"
#include "pedestal/CenterPedestal60.h"
#include "pedestal/TACMAP.h"
#include "simlink/CallbackBinding.h"
#include "simlink/CommandRegistry.h"

#include "tests/instruments/InstrumentTestSupport.h"
#include "tests/simlink/SimDoubleFixture.h"

#include "InputTestDisplay.h"
#include "SilentServer.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "instruments/Instruments.h"
#include "pedestal/Pedestal.h"
#include "platform/KeyInjector.h"
#include "runtime/KIVO_client.h"
#include "simlink/FalconInstall.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

class CommandTableTest : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        std::filesystem::copy(KIVO_PROGRAM_DIR "/images", folder.file("images"),
                              std::filesystem::copy_options::recursive);
        CommandTable::registerGaugeCommands();
    }
    void TearDown() override {
        // The table holds plain pointers to gauges that this fixture owns. A lookup that finds
        // nothing clears them before the gauges are destroyed.
        CommandTable::resolveTargets([](const std::string&) { return nullptr; });
        InstrumentFixture::TearDown();
    }
    // The four targets, loaded from one layout file and resolved as the client resolves its gauges.
    void buildTargets() {
        // The ADI starts at 14.5 so that one step towards 15 would overshoot to 15.5 and has to be
        // held at the limit. savelastpage is set so that page changes by command show up in the
        // saved file.
        loadLayoutFile(section("ADI", placed(0, 0, 200, 200), "<ref>14.5</ref>") +
                       section("MACH", placed(200, 0, 200, 200), "<ref>238</ref>") +
                       section("CP60", placed(100, 50, 264, 380), "<savelastpage>true</savelastpage>") +
                       section("KNEEBOARD", placed(0, 200, 100, 100)));
        auto adi = std::make_unique<ADI>("ADI");
        auto mach = std::make_unique<Mach>("MACH");
        auto cp60 = std::make_unique<CenterPedestal60>("CP60");
        // A failed ASSERT leaves this function but not the test that called it, so the targets are
        // then never looked up and the table would hand out null.
        ASSERT_TRUE(adi->load());
        ASSERT_TRUE(mach->load());
        ASSERT_TRUE(cp60->load());
        gauges.push_back(std::move(adi));
        gauges.push_back(std::move(mach));
        gauges.push_back(std::move(cp60));
        gauges.push_back(std::make_unique<Kneeboard>("KNEEBOARD"));
        // Resolved last, when all four gauges can be found. The vector holds owning pointers, so
        // its growth moves those and not the gauges, and the addresses given to the table stay
        // valid.
        CommandTable::resolveTargets([this](const std::string& name) { return find(name); });
    }
    // Gives null for an unknown name, which the table takes as an absent target.
    Gauge* find(const std::string& name) const {
        for (const auto& gauge : gauges) {
            if (gauge->getName() == name) {
                return gauge.get();
            }
        }
        return nullptr;
    }
    // Runs a command as a "kivo" binding of a key does when the key fires.
    static void fire(const std::string& command, int times = 1) {
        const CallbackBinding binding(command, "kivo");
        for (int i = 0; i < times; ++i) {
            binding.fire();
        }
    }
    // Seven fixed names and CP60_OSB1 to CP60_OSB26 make 33. The UI commands are left out because
    // these tests do not expect them in the registry.
    static std::vector<std::string> gaugeCommands() {
        std::vector<std::string> names{"Adi_RefDown",      "Adi_RefUp",    "CP60_PAGE_NEXT", "CP60_PAGE_PREV",
                                       "Kneeboard_Change", "Mach_RefDown", "Mach_RefUp"};
        for (int number = 1; number <= 26; ++number) {
            names.push_back("CP60_OSB" + std::to_string(number));
        }
        return names;
    }

    std::vector<std::unique_ptr<Gauge>> gauges;
};

TEST_F(CommandTableTest, EachGaugeCommandActsOnItsTargetThroughAKivoBinding) {
    buildTargets();
    const auto& adi = *CommandTable::adiTarget();
    const auto& mach = *CommandTable::machTarget();
    const auto& kneeboard = *CommandTable::kneeboardTarget();
    CenterPedestal60& cp60 = *CommandTable::cp60Target();
    EXPECT_EQ(gaugeCommands().size(), 33u) << "with the six UI commands, 39";
    for (const std::string& name : gaugeCommands()) {
        EXPECT_TRUE(CommandRegistry::instance().contains(name)) << name;
    }

    fire("Adi_RefDown");
    EXPECT_EQ(adi.getRef(), 15) << "lowered to 15";
    // Thirty steps lead from 15 to -15, and the thirty-first must change nothing.
    fire("Adi_RefUp", 31);
    EXPECT_EQ(adi.getRef(), -15) << "Up lowers the value, not below -15";
    // 238 - 300 = -62, so the value runs through zero without being held.
    fire("Mach_RefUp", 300);
    EXPECT_EQ(mach.getRef(), -62) << "no limit";
    fire("Mach_RefDown");
    EXPECT_EQ(mach.getRef(), -61);
    fire("Kneeboard_Change");
    EXPECT_EQ(kneeboard.getPage(), 1);
    fire("Kneeboard_Change");
    EXPECT_EQ(kneeboard.getPage(), 0);

    // Starting at page 0, one step back and one step forward both cross the wrap between 0 and 4.
    cp60.selectPage(0, false);
    fire("CP60_PAGE_PREV");
    EXPECT_EQ(cp60.getPage(), 4);
    fire("CP60_PAGE_NEXT");
    EXPECT_EQ(cp60.getPage(), 0);
    fire("CP60_OSB16");
    ASSERT_EQ(cp60.getPage(), 2);
    ASSERT_NE(cp60.getMap(), nullptr);
    // The reference holds while page 2 is shown, so the checks that use it come before CP60_OSB18
    // leaves that page.
    const TACMAP& map = *cp60.getMap();
    fire("CP60_OSB26");
    EXPECT_EQ(map.mapZoom, 1);
    fire("CP60_OSB11");
    EXPECT_EQ(map.navSource, 1);
    EXPECT_EQ(sent, std::vector<std::string>{"SimHSITcn"});
    const bool day = cp60.isDay();
    fire("CP60_OSB12");
    EXPECT_NE(cp60.isDay(), day);
    // Neither of these two may move the display: 13 selects no page, and 16 stands for 18 - 16 =
    // 2, which is already shown.
    fire("CP60_OSB13");
    fire("CP60_OSB16");
    EXPECT_EQ(cp60.getPage(), 2) << "the shown page: nothing";
    fire("CP60_OSB18");
    EXPECT_EQ(cp60.getPage(), 0);
    EXPECT_NE(savedLayout().find("<lastpage>0</lastpage>"), std::string::npos)
        << "a command's page change is saved";
}

TEST_F(CommandTableTest, TargetsAreFoundByNameAndClassAndABindingLoadClearsThree) {
    buildTargets();
    EXPECT_NE(CommandTable::adiTarget(), nullptr);
    EXPECT_NE(CommandTable::cp60Target(), nullptr);
    EXPECT_NE(CommandTable::machTarget(), nullptr);
    ASSERT_NE(CommandTable::kneeboardTarget(), nullptr);

    std::vector<CallbackBinding> bindings;
    // Three targets are cleared although this layout binds nothing. A caller that loads bindings
    // therefore has to resolve the targets afterwards, not before.
    loadCallbackBindings(bindings);
    EXPECT_EQ(CommandTable::adiTarget(), nullptr);
    EXPECT_EQ(CommandTable::cp60Target(), nullptr);
    EXPECT_EQ(CommandTable::machTarget(), nullptr);
    EXPECT_NE(CommandTable::kneeboardTarget(), nullptr) << "the kneeboard's target stays";

    // Asked for ADI, the lookup hands out the Mach gauge, so the name is satisfied and the class
    // alone can turn it down.
    CommandTable::resolveTargets(
        [this](const std::string& name) { return find(name == "ADI" ? "MACH" : name); });
    EXPECT_EQ(CommandTable::adiTarget(), nullptr) << "a gauge of that name but another class is no target";

    // With the targets gone, each gauge command is fired once. The gauges themselves still exist,
    // so a pointer left behind for MACH would show as a changed ref.
    CommandTable::resolveTargets([](const std::string&) { return nullptr; });
    const float machRef = static_cast<const Mach&>(*find("MACH")).getRef();
    for (const std::string& name : gaugeCommands()) {
        fire(name);
    }
    EXPECT_EQ(static_cast<const Mach&>(*find("MACH")).getRef(), machRef) << "absent targets: nothing happens";
    EXPECT_TRUE(sent.empty());
}

TEST_F(CommandTableTest, TheCallbackPickerListsTheThirtyNineCommands) {
    std::ifstream list(KIVO_PROGRAM_DIR "/conf/kivocallbacks.clb");
    ASSERT_TRUE(list);
    std::set<std::string> listed;
    std::set<std::string> ui;
    for (std::string line; std::getline(list, line);) {
        // A file with Windows line ends can leave a carriage return on each name, and the registry
        // would not know the name with it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        EXPECT_TRUE(listed.insert(line).second) << line << " listed twice";
        // UI names are gathered apart and compared as a whole set, while the others must be in the
        // registry. The total of 39 is made of 33 gauge commands and these six.
        if (line.rfind("UI_", 0) == 0) {
            ui.insert(line);
        } else {
            EXPECT_TRUE(CommandRegistry::instance().contains(line)) << line;
        }
    }
    EXPECT_EQ(listed.size(), 39u);
    EXPECT_EQ(ui, (std::set<std::string>{"UI_Exit", "UI_LaunchBatch", "UI_LaunchClient", "UI_LaunchFalcon",
                                         "UI_LaunchServer", "UI_Minimize"}));
}

// No gauges are built, because a binding is judged here by its name and key, which takes
// registered commands but no targets. Bindings of another type are passed over.
TEST_F(CommandTableTest, TheDemonstrationLayoutBindsOnlyCommandsOfTheTable) {
    ASSERT_TRUE(layoutDocument.load(KIVO_PROGRAM_DIR "/layouts/demo.xml"));
    std::vector<CallbackBinding> bindings;
    loadCallbackBindings(bindings);
    int commands = 0;
    for (const CallbackBinding& binding : bindings) {
        if (binding.type == CallbackBinding::Command) {
            ++commands;
            EXPECT_TRUE(CommandRegistry::instance().contains(binding.name)) << binding.name;
            EXPECT_GE(binding.key.key, 0) << binding.name << " has a key";
        }
    }
    EXPECT_GE(commands, 5);
}

// The display's state that its commands change; the map's only while the map page is shown.
struct MapState {
    bool showBE, showPPT, show, colour, northUp, overlay, invert;
    int zoom, nav;
    bool operator==(const MapState&) const = default;
};
struct DisplayState {
    int page;
    // hasMap is kept beside map because the map's values drop out of the comparison after a page
    // change, while the presence of a map is still checked.
    bool caged, day, hasMap;
    std::optional<MapState> map;
    std::vector<std::string> sent;
    bool operator==(const DisplayState&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup when it prints a failed comparison,
// so it has to stay in the namespace of DisplayState.
std::ostream& operator<<(std::ostream& out, const DisplayState& s) {
    out << "page " << s.page << " caged " << s.caged << " day " << s.day << " map " << s.hasMap;
    if (s.map) {
        const MapState& m = *s.map;
        out << " [BE " << m.showBE << " PPT " << m.showPPT << " show " << m.show << " colour " << m.colour
            << " north " << m.northUp << " overlay " << m.overlay << " invert " << m.invert << " zoom "
            << m.zoom << " nav " << m.nav << "]";
    }
    for (const std::string& callback : s.sent) {
        out << " sent " << callback;
    }
    return out;
}

DisplayState stateOf(const CenterPedestal60& display, bool withMap, const std::vector<std::string>& sent) {
    DisplayState state{display.getPage(),           display.isCaged(), display.isDay(),
                       display.getMap() != nullptr, std::nullopt,      sent};
    // Without withMap the values stay empty even if the display has a map, which matches an
    // expected state that cannot know them.
    if (withMap && display.getMap()) {
        const TACMAP& m = *display.getMap();
        state.map = MapState{m.mapShowBE,  m.mapShowPPT, m.mapShow, m.mapColour, m.mapNorthUp,
                             m.navOverlay, m.mapInvert,  m.mapZoom, m.navSource};
    }
    return state;
}

// What a command does to the display, as the command table gives it.
DisplayState expectedAfter(const std::string& command, DisplayState s) {
    // Selecting the shown page changes nothing. On a real change the old map's values are dropped
    // and not carried over, since page 2 builds a new map whose starting values are not predicted
    // here.
    const auto select = [&s](int page) {
        if (page != s.page) {
            s.page = page;
            s.hasMap = page == CenterPedestal60::mapPage;
            s.map.reset();
        }
    };
    if (command == "CP60_PAGE_NEXT") {
        select(s.page < 4 ? s.page + 1 : 0);
        return s;
    }
    if (command == "CP60_PAGE_PREV") {
        select(s.page > 0 ? s.page - 1 : 4);
        return s;
    }
    // The prefix CP60_OSB has eight characters, so CP60_OSB16 leaves 16, and 18 - 16 gives page 2.
    // The two paging commands carry no number and must have returned before this point.
    const int osb = std::stoi(command.substr(8));
    if (osb >= 14 && osb <= 18) {
        select(18 - osb);
        return s;
    }
    if (osb == 3 && s.page == 1) {
        s.caged = !s.caged;
    }
    // Flipped ahead of the switch because case 12 derives invert from the new value: day goes from
    // true to false, and invert then becomes true. Pages 3 and 4 ignore the command.
    if (osb == 12 && s.page >= 0 && s.page <= 2) {
        s.day = !s.day;
    }
    // The steps below change map options, so without a map the state is already final.
    if (!s.map) {
        return s;
    }
    MapState& m = *s.map;
    switch (osb) {
    case 8:
        m.showBE = !m.showBE;
        break;
    case 9:
        m.showPPT = !m.showPPT;
        break;
    case 10:
        // Switches between 2 and 0, and a value of 1 also goes to 2. SimHSINav is sent in both
        // directions.
        m.nav = m.nav == 2 ? 0 : 2;
        s.sent = {"SimHSINav"};
        break;
    case 11:
        m.nav = m.nav == 1 ? 0 : 1;
        // The callback depends on the value after the change: 0 or 2 becomes 1 and sends
        // SimHSITcn, while 1 becomes 0 and sends SimHSINav.
        s.sent = {m.nav == 1 ? "SimHSITcn" : "SimHSINav"};
        break;
    case 12:
        m.invert = !s.day;
        break;
    case 20:
        m.show = !m.show;
        break;
    case 21:
        m.colour = !m.colour;
        break;
    case 22:
        m.northUp = !m.northUp;
        break;
    case 23:
        m.overlay = !m.overlay;
        break;
    case 25:
        // mapZoom stays within 0 and 5; a step beyond either end leaves it there.
        m.zoom = std::max(m.zoom - 1, 0);
        break;
    case 26:
        m.zoom = std::min(m.zoom + 1, 5);
        break;
    default:
        break;
    }
    return s;
}

TEST_F(CommandTableTest, EveryDisplayCommandOnEveryPage) {
    buildTargets();
    CenterPedestal60& cp60 = *CommandTable::cp60Target();
    std::vector<std::string> commands{"CP60_PAGE_NEXT", "CP60_PAGE_PREV"};
    for (int number = 1; number <= 26; ++number) {
        commands.push_back("CP60_OSB" + std::to_string(number));
    }
    // round varies the map's starting values in a repeatable way. A page takes 28 rounds, so page
    // 2 begins at 56. OSB 10 then comes at 67 with navSource 67 % 3 = 1, and OSB 26 at 83 with
    // mapZoom 83 % 6 = 5, which tests the upper end. Changing the order of the commands changes
    // these pairs.
    int round = 0;
    for (int page = 0; page < CenterPedestal60::pageCount; ++page) {
        for (const std::string& command : commands) {
            SCOPED_TRACE(command + " on page " + std::to_string(page));
            // each case starts on a freshly built page
            cp60.selectPage(page == 0 ? 1 : 0, false);
            cp60.selectPage(page, false);
            if (TACMAP* map = cp60.getMap()) {
                map->mapZoom = round % 6;
                map->navSource = round % 3;
            }
            ++round;
            sent.clear();
            const DisplayState before = stateOf(cp60, true, sent);
            // Read after both selections, so a difference later on can come only from the command.
            const std::string layoutBefore = savedLayout();
            fire(command);
            const DisplayState expected = expectedAfter(command, before);
            // The map is read back only if the expected state still has one, so that after a page
            // change both sides leave its values out.
            EXPECT_EQ(stateOf(cp60, expected.map.has_value(), sent), expected) << "from " << before;
            if (expected.page == before.page) {
                EXPECT_EQ(savedLayout(), layoutBefore) << "no page change, nothing saved";
            } else {
                EXPECT_NE(savedLayout().find("<lastpage>" + std::to_string(expected.page) + "</lastpage>"),
                          std::string::npos)
                    << "a command's page change is saved";
            }
        }
    }
}

// A silent data server on the loopback address: the client connects and waits for data that never comes,
// drawing and firing its bindings all the while.
class ClientCommandTargets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(useInputTestDisplay());
        registerInstruments();
        registerPedestal();
        CommandTable::registerGaugeCommands();
        // The folder setting is shared by the whole process, so the old one is remembered before
        // it is emptied and put back in TearDown.
        previousFalconFolder = falconFolder();
        setFalconFolder("");
        ASSERT_TRUE(server.ready());
        folder.write("conf/KIVO64.xml", "<APPS><Server/><Client refreshRate=\"60\">" + server.serverXml() +
                                            "<layout>test.xml</layout></Client></APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    }
    void TearDown() override {
        // The client stops first because its frame thread uses the targets and documents that are
        // reset below, and because it outlives the fixture as a single instance.
        client.stop();
        CommandTable::resolveTargets([](const std::string&) { return nullptr; });
        configDocument.clear();
        layoutDocument.clear();
        layoutFileName.clear();
        setFalconFolder(previousFalconFolder);
    }
    // Lets the frame thread draw a few more passes.
    bool framesPass(std::uint64_t count = 3) {
        // Counts from the present total: at 120 frames it waits for 123. Callers assert the
        // result, as frames that do not come would make the later checks meaningless.
        const std::uint64_t start = client.framesDrawn();
        return waitFor([&] { return client.framesDrawn() >= start + count; });
    }
    // Presses the keys in order, lets the client see them, then releases them in reverse order.
    void stroke(const std::vector<std::uint16_t>& scanCodes) {
        for (const std::uint16_t code : scanCodes) {
            ASSERT_TRUE(platform::injectKeyEvent(code, true));
        }
        // The keys stay down for a few frames because the client looks at them while it runs, and
        // a shorter stroke could be missed. The wait after the release lets it see the keys up, so
        // that a repeated stroke counts as a new press.
        ASSERT_TRUE(framesPass());
        // Reverse order holds a modifier down until the key pressed with it is up.
        for (auto code = scanCodes.rbegin(); code != scanCodes.rend(); ++code) {
            ASSERT_TRUE(platform::injectKeyEvent(*code, false));
        }
        ASSERT_TRUE(framesPass());
    }

    // Members are destroyed in reverse order, so this lock, declared first, is released last,
    // after the server and the folder are gone.
    SimulatorAreasLock areas;
    TempProgramFolder folder;
    SilentServer server;
    KIVO_client& client = KIVO_client::instance();
    std::string previousFalconFolder;
};

const std::string gaugePlace = "<window>KIVO</window><visible>true</visible><posx>0</posx><posy>0</posy>"
                               "<width>100</width><height>100</height>";
const std::string oneWindow = "<WINDOWS><WINDOW><name>KIVO</name><width>300</width><height>200</height>"
                              "<visible>true</visible></WINDOW></WINDOWS>";

TEST_F(ClientCommandTargets, AClientStartResolvesTheTargetsAmongItsGauges) {
    folder.write("layouts/test.xml",
                 oneWindow + "<MACH>" + gaugePlace + "</MACH><ADI>" + gaugePlace + "</ADI>");
    client.start();
    ASSERT_TRUE(client.isRunning());
    ASSERT_NE(client.findGauge("MACH"), nullptr);
    // Comparing addresses shows that the target is the client's own gauge and not just one of the
    // right class.
    EXPECT_EQ(CommandTable::machTarget(), client.findGauge("MACH"));
    EXPECT_EQ(CommandTable::adiTarget(), client.findGauge("ADI"));
    EXPECT_EQ(CommandTable::cp60Target(), nullptr) << "the layout has no CP60";
    EXPECT_EQ(CommandTable::kneeboardTarget(), nullptr);
    client.stop();

    // The layout is replaced while the client is stopped. The MACH gauge of the first run is gone
    // by then, so a target kept from it would dangle.
    folder.write("layouts/test.xml", oneWindow + "<ADI>" + gaugePlace + "</ADI>");
    client.start();
    ASSERT_TRUE(client.isRunning());
    EXPECT_EQ(CommandTable::machTarget(), nullptr) << "each start looks again";
    EXPECT_EQ(CommandTable::adiTarget(), client.findGauge("ADI"));
}

TEST_F(ClientCommandTargets, TheDemonstrationBindingsWorkFromTheirKeys) {
    namespace fs = std::filesystem;
    for (const char* shipped : {"images", "gauges", "shaders"}) {
        fs::copy(fs::path(KIVO_PROGRAM_DIR) / shipped, folder.file(shipped), fs::copy_options::recursive);
    }
    tinyxml2::XMLDocument demo;
    ASSERT_EQ(demo.LoadFile(KIVO_PROGRAM_DIR "/layouts/demo.xml"), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLPrinter callbacks;
    ASSERT_NE(demo.FirstChildElement("CALLBACKS"), nullptr);
    // The shipped CALLBACKS element is printed into the test's layout, so the strokes below run
    // against the demonstration's real bindings, while the gauges and their starting values are
    // the test's own.
    demo.FirstChildElement("CALLBACKS")->Accept(&callbacks);
    folder.write("layouts/test.xml", oneWindow + "<MACH>" + gaugePlace + "<ref>238</ref></MACH><ADI>" +
                                         gaugePlace + "<ref>0</ref></ADI><CP60>" + gaugePlace +
                                         "<savelastpage>true</savelastpage><lastpage>1</lastpage></CP60>" +
                                         callbacks.CStr());
    client.start();
    ASSERT_TRUE(client.isRunning());
    ASSERT_NE(CommandTable::cp60Target(), nullptr);
    ASSERT_TRUE(framesPass());

    constexpr std::uint16_t control = 0x1D, alt = 0x38, up = 0xC8, down = 0xD0, pageDown = 0xD1,
                            numpadAdd = 0x4E, numpadSubtract = 0x4A;
    // The four Mach strokes take ref from 238 through 239, 240 and 239 to 240. The page key has to
    // come before the numpad keys: it leads from page 1 to page 2, where the zoom commands act,
    // and these then give 1, 2 and 1.
    stroke({control, down});
    stroke({control, down});
    stroke({control, up});
    stroke({control, down});
    stroke({alt, up});
    stroke({pageDown});
    stroke({numpadAdd});
    stroke({numpadAdd});
    stroke({numpadSubtract});
    // Stopped before the file is read, since the map page is still shown and its zoom has not been
    // saved by a page change.
    client.stop();

    // what the gauges save when the client deletes them
    ASSERT_TRUE(layoutDocument.load(folder.file("layouts/test.xml")));
    EXPECT_EQ(layoutDocument.getValue("MACH", "ref"), "240") << "Mach_RefDown three times, Mach_RefUp once";
    EXPECT_EQ(layoutDocument.getValue("ADI", "ref"), "-1") << "Adi_RefUp";
    EXPECT_EQ(layoutDocument.getValue("CP60", "lastpage"), "2") << "CP60_PAGE_NEXT";
    EXPECT_NE(folder.read("layouts/test.xml").find("<mapZoom>1</mapZoom>"), std::string::npos)
        << "CP60_OSB26 twice, CP60_OSB25 once";
}

} // namespace
