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

#include "TempFolder.h"
#include "WaitFor.h"
#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "instruments/Instruments.h"
#include "pedestal/Pedestal.h"
#include "runtime/KIVO_client.h"
#include "simlink/FalconInstall.h"

#include <filesystem>
#include <memory>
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
        CommandTable::resolveTargets([](const std::string&) { return nullptr; });
        InstrumentFixture::TearDown();
    }
    // The four targets, loaded from one layout file and resolved as the client resolves its gauges.
    void buildTargets() {
        loadLayoutFile(section("ADI", placed(0, 0, 200, 200), "<ref>14.5</ref>") +
                       section("MACH", placed(200, 0, 200, 200), "<ref>238</ref>") +
                       section("CP60", placed(100, 50, 264, 380), "<savelastpage>true</savelastpage>") +
                       section("KNEEBOARD", placed(0, 200, 100, 100)));
        auto adi = std::make_unique<ADI>("ADI");
        auto mach = std::make_unique<Mach>("MACH");
        auto cp60 = std::make_unique<CenterPedestal60>("CP60");
        ASSERT_TRUE(adi->load());
        ASSERT_TRUE(mach->load());
        ASSERT_TRUE(cp60->load());
        gauges.push_back(std::move(adi));
        gauges.push_back(std::move(mach));
        gauges.push_back(std::move(cp60));
        gauges.push_back(std::make_unique<Kneeboard>("KNEEBOARD"));
        CommandTable::resolveTargets([this](const std::string& name) { return find(name); });
    }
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
    fire("Adi_RefUp", 31);
    EXPECT_EQ(adi.getRef(), -15) << "Up lowers the value, not below -15";
    fire("Mach_RefUp", 300);
    EXPECT_EQ(mach.getRef(), -62) << "no limit";
    fire("Mach_RefDown");
    EXPECT_EQ(mach.getRef(), -61);
    fire("Kneeboard_Change");
    EXPECT_EQ(kneeboard.getPage(), 1);
    fire("Kneeboard_Change");
    EXPECT_EQ(kneeboard.getPage(), 0);

    cp60.selectPage(0, false);
    fire("CP60_PAGE_PREV");
    EXPECT_EQ(cp60.getPage(), 4);
    fire("CP60_PAGE_NEXT");
    EXPECT_EQ(cp60.getPage(), 0);
    fire("CP60_OSB16");
    ASSERT_EQ(cp60.getPage(), 2);
    ASSERT_NE(cp60.getMap(), nullptr);
    const TACMAP& map = *cp60.getMap();
    fire("CP60_OSB26");
    EXPECT_EQ(map.mapZoom, 1);
    fire("CP60_OSB11");
    EXPECT_EQ(map.navSource, 1);
    EXPECT_EQ(sent, std::vector<std::string>{"SimHSITcn"});
    const bool day = cp60.isDay();
    fire("CP60_OSB12");
    EXPECT_NE(cp60.isDay(), day);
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
    loadCallbackBindings(bindings);
    EXPECT_EQ(CommandTable::adiTarget(), nullptr);
    EXPECT_EQ(CommandTable::cp60Target(), nullptr);
    EXPECT_EQ(CommandTable::machTarget(), nullptr);
    EXPECT_NE(CommandTable::kneeboardTarget(), nullptr) << "the kneeboard's target stays";

    CommandTable::resolveTargets(
        [this](const std::string& name) { return find(name == "ADI" ? "MACH" : name); });
    EXPECT_EQ(CommandTable::adiTarget(), nullptr) << "a gauge of that name but another class is no target";

    CommandTable::resolveTargets([](const std::string&) { return nullptr; });
    const float machRef = static_cast<const Mach&>(*find("MACH")).getRef();
    for (const std::string& name : gaugeCommands()) {
        fire(name);
    }
    EXPECT_EQ(static_cast<const Mach&>(*find("MACH")).getRef(), machRef) << "absent targets: nothing happens";
    EXPECT_TRUE(sent.empty());
}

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

// A display client that reaches for a data server that is not there still builds its gauges and draws.
class ClientCommandTargets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureDisplay());
        registerInstruments();
        registerPedestal();
        CommandTable::registerGaugeCommands();
        previousFalconFolder = falconFolder();
        setFalconFolder("");
        folder.write("conf/KIVO64.xml",
                     "<APPS><Server/><Client refreshRate=\"60\"><server port=\"53000\">192.0.2.1</server>"
                     "<layout>test.xml</layout></Client></APPS>");
        ASSERT_TRUE(configDocument.load(folder.file("conf/KIVO64.xml")));
    }
    void TearDown() override {
        client.stop();
        CommandTable::resolveTargets([](const std::string&) { return nullptr; });
        configDocument.clear();
        layoutDocument.clear();
        setFalconFolder(previousFalconFolder);
    }

    SimulatorAreasLock areas;
    TempProgramFolder folder;
    KIVO_client& client = KIVO_client::instance();
    std::string previousFalconFolder;
};

TEST_F(ClientCommandTargets, AClientStartResolvesTheTargetsAmongItsGauges) {
    const std::string gauge = "<window>KIVO</window><visible>true</visible><posx>0</posx><posy>0</posy>"
                              "<width>100</width><height>100</height>";
    const std::string windows = "<WINDOWS><WINDOW><name>KIVO</name><width>300</width><height>200</height>"
                                "<visible>true</visible></WINDOW></WINDOWS>";
    folder.write("layouts/test.xml", windows + "<MACH>" + gauge + "</MACH><ADI>" + gauge + "</ADI>");
    client.start();
    ASSERT_TRUE(client.isRunning());
    ASSERT_NE(client.findGauge("MACH"), nullptr);
    EXPECT_EQ(CommandTable::machTarget(), client.findGauge("MACH"));
    EXPECT_EQ(CommandTable::adiTarget(), client.findGauge("ADI"));
    EXPECT_EQ(CommandTable::cp60Target(), nullptr) << "the layout has no CP60";
    EXPECT_EQ(CommandTable::kneeboardTarget(), nullptr);
    client.stop();

    folder.write("layouts/test.xml", windows + "<ADI>" + gauge + "</ADI>");
    client.start();
    ASSERT_TRUE(client.isRunning());
    EXPECT_EQ(CommandTable::machTarget(), nullptr) << "each start looks again";
    EXPECT_EQ(CommandTable::adiTarget(), client.findGauge("ADI"));
}

} // namespace
