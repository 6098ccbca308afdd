/*
 * Checks the configuration readers and writers against a real file in a temporary program folder.
 * Each test first loads the default template or a literal piece of XML into the shared
 * configDocument, then calls config:: functions on it. Where saving matters, the test reloads from
 * disk, which separates what a writer stored in the file from what it changed only in memory. The
 * cases cover defaults for missing or unusable values, the rebuilding of missing elements and the
 * list of applications.
 */
#include "ui/ConfigurationFile.h"
#include "TempFolder.h"
#include "foundation/ConfigDocument.h"
#include "foundation/ConfigFiles.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a program folder of its own, so config::filePath() leads to a file no other test
// has touched. configDocument is not part of the fixture and outlives it, so a test must call
// useTemplate() or use() before it reads anything.
class ConfigurationFileTest : public ::testing::Test {
protected:
    void useTemplate() {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with whatever the document then holds.
        ASSERT_TRUE(createDefaultConfigFile());
        ASSERT_TRUE(configDocument.load(config::filePath()));
    }
    void use(const std::string& text) {
        folder.write("conf/KIVO64.xml", text);
        ASSERT_TRUE(configDocument.load(config::filePath()));
    }
    // What a later start reads: the file on disk, not the document in memory.
    void reload() { ASSERT_TRUE(configDocument.load(config::filePath())); }

    TempProgramFolder folder;
    MessageRecorder boxes;
};

TEST_F(ConfigurationFileTest, TemplateReadsItsValues) {
    useTemplate();
    // The template has the position element but no coordinates in it, so there is a place to write
    // to and still no stored position.
    EXPECT_FALSE(config::uiPosition());
    EXPECT_TRUE(config::hasUiPosition());
    EXPECT_FALSE(config::clientOnly());
    EXPECT_TRUE(config::falconWindowed());
    EXPECT_EQ(config::falconPath(), "");
    EXPECT_EQ(config::serverRefreshRate(), 30);
    EXPECT_EQ(config::serverPort(), 53000);
    EXPECT_FALSE(config::serverTextureHook());
    EXPECT_FALSE(config::serverKeyServer());
    EXPECT_EQ(config::clientRefreshRate(), 30);
    EXPECT_FALSE(config::clientRunServer());
    EXPECT_EQ(config::clientServer(), "local");
    EXPECT_EQ(config::clientServerPort(), 53000);
    EXPECT_FALSE(config::clientServerSync());
    EXPECT_TRUE(config::smoothTextures());
    EXPECT_TRUE(config::mipmapTextures());
    EXPECT_FALSE(config::useTouchScreen());
    EXPECT_TRUE(config::exportCP60Textures());
    EXPECT_EQ(config::clientLayout(), "default.xml");
    EXPECT_TRUE(config::apps().empty());
}

TEST_F(ConfigurationFileTest, WritersRoundTripThroughTheFile) {
    useTemplate();
    config::setUiPosition(120, -40);
    config::setClientOnly();
    config::setFalconPath("/games/falcon");
    config::applyServerSettings("45", "54000", true, true);
    config::applyClientSource({"20", true, true, "10.0.0.5", "54001", true});
    config::applyClientOptions(false, false, true);
    config::setClientLayout("pit.xml");
    // Last on purpose: no writer that saves follows, so the change exists only in memory and the
    // reload brings back the template's true.
    config::setFalconWindowed(false);
    reload();
    EXPECT_TRUE(config::falconWindowed()) << "the windowed switch waits for another writer's save";
    // The reload discarded the first change, so it is made again, this time with an explicit save.
    config::setFalconWindowed(false);
    config::save();
    reload();

    ASSERT_TRUE(config::uiPosition());
    EXPECT_EQ(config::uiPosition()->x, 120);
    EXPECT_EQ(config::uiPosition()->y, -40);
    EXPECT_TRUE(config::clientOnly());
    EXPECT_EQ(config::falconPath(), "/games/falcon");
    EXPECT_FALSE(config::falconWindowed());
    EXPECT_EQ(config::serverRefreshRate(), 45);
    EXPECT_EQ(config::serverPort(), 54000);
    EXPECT_TRUE(config::serverTextureHook());
    EXPECT_TRUE(config::serverKeyServer());
    EXPECT_EQ(config::clientRefreshRate(), 20);
    EXPECT_TRUE(config::clientRunServer());
    EXPECT_TRUE(config::clientTextureHook());
    EXPECT_EQ(config::clientServer(), "10.0.0.5");
    EXPECT_EQ(config::clientServerPort(), 54001);
    EXPECT_TRUE(config::clientServerSync());
    EXPECT_FALSE(config::smoothTextures());
    EXPECT_FALSE(config::mipmapTextures());
    EXPECT_TRUE(config::useTouchScreen());
    EXPECT_EQ(config::clientLayout(), "pit.xml");
}

TEST_F(ConfigurationFileTest, UnusableNumbersReadTheirDefaults) {
    useTemplate();
    // Empty strings are stored as they are, and only the numeric readers replace them: the text
    // stays \"\" while the rate reads 30 and the port 53000.
    config::applyServerSettings("", "", false, false);
    reload();
    EXPECT_EQ(config::serverRefreshRateText(), "") << "Apply keeps an emptied attribute";
    EXPECT_EQ(config::serverRefreshRate(), 30);
    EXPECT_EQ(config::serverPort(), 53000);
    struct Case {
        const char* refresh;
        const char* port;
        int expectedRefresh;
        int expectedPort;
    };
    // Each row is refresh, port and what they must read as. Zero, negative and non-numeric values
    // fall back to 30 and 53000, as does port 70000, which is above 65535. Leading digits are
    // enough, so \"60fps\" reads as 60, and the bounds 1 and 65535 are themselves accepted.
    for (const Case& c :
         {Case{"0", "0", 30, 53000}, Case{"-5", "70000", 30, 53000}, Case{"x", "-1", 30, 53000},
          Case{"60fps", "8080", 60, 8080}, Case{"1", "65535", 1, 65535}}) {
        config::applyServerSettings(c.refresh, c.port, false, false);
        EXPECT_EQ(config::serverRefreshRate(), c.expectedRefresh) << c.refresh;
        EXPECT_EQ(config::serverPort(), c.expectedPort) << c.port;
    }
}

TEST_F(ConfigurationFileTest, PositionAndSwitchRules) {
    // A stored -32000 is still a position, but each coordinate reads as 0. Negative values as such
    // are kept: the round trip above gets its -40 back.
    use(R"(<APPS version="1.2"><UI><pos x="-32000" y="-32000"/></UI><Client><exportCP60Textures>yes</exportCP60Textures></Client></APPS>)");
    ASSERT_TRUE(config::uiPosition());
    EXPECT_EQ(config::uiPosition()->x, 0);
    EXPECT_EQ(config::uiPosition()->y, 0);
    EXPECT_TRUE(config::exportCP60Textures());
    use(R"(<APPS version="1.2"><UI><pos x="5" y=""/></UI><Client><exportCP60Textures>false</exportCP60Textures></Client></APPS>)");
    EXPECT_FALSE(config::uiPosition()) << "one empty coordinate means no stored place";
    EXPECT_FALSE(config::exportCP60Textures());
}

TEST_F(ConfigurationFileTest, MissingStandingElementsReadDefaultsAndAreRebuilt) {
    // Only Server and one App exist here, so the readers for UI, Falcon and Client have no element
    // to look at.
    use(R"(<APPS version="1.2"><Server port="54321"/><App index="0"><name>A</name></App></APPS>)");
    EXPECT_EQ(config::clientLayout(), "default.xml");
    EXPECT_EQ(config::clientServer(), "local");
    EXPECT_EQ(config::clientRefreshRate(), 30);
    EXPECT_EQ(config::clientServerPort(), 53000);
    EXPECT_FALSE(config::uiPosition());
    // A missing Falcon element reads as not windowed, whereas the rebuilt one further down reads
    // as windowed; the reader's fallback and the element's default differ.
    EXPECT_FALSE(config::falconWindowed());
    // writers to missing elements change nothing and do not fail
    config::setFalconPath("/x");
    config::setUiPosition(1, 2);
    config::applyClientOptions(true, true, true);
    config::setClientLayout("x.xml");
    EXPECT_EQ(config::falconPath(), "");
    EXPECT_FALSE(config::hasUiPosition());

    // The result tells whether anything had to be added: true for the first call, false for the
    // second, which finds everything in place.
    EXPECT_TRUE(config::ensureStandingElements());
    EXPECT_FALSE(config::ensureStandingElements());
    config::save();
    reload();
    // The order of the children matters, not just their presence: the added elements must end up
    // around the existing Server and ahead of the App entry, not simply at the end.
    std::vector<std::string> order;
    for (auto* e = configDocument.FirstChildElement("APPS")->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        order.push_back(e->Name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"UI", "Falcon", "Server", "Client", "App"}));
    EXPECT_EQ(config::serverPort(), 54321) << "an existing element is kept as it is";
    EXPECT_TRUE(config::falconWindowed());
    EXPECT_TRUE(config::hasUiPosition());
    EXPECT_EQ(config::clientLayout(), "default.xml");
}

TEST_F(ConfigurationFileTest, NoApplicationsElementAtAll) {
    use(R"(<OTHER/>)");
    EXPECT_EQ(config::serverPort(), 53000);
    // Without an APPS element there is no parent for UI, so nothing is created and the result is
    // false. Adding an application is likewise dropped without an error; only
    // ensureStandingElements builds the parent too.
    EXPECT_FALSE(config::ensureUiElement());
    config::addApp({0, "A", "/a", "", false, ""});
    EXPECT_TRUE(config::apps().empty());
    EXPECT_TRUE(config::ensureStandingElements());
    EXPECT_EQ(config::clientLayout(), "default.xml");
    EXPECT_TRUE(config::hasUiPosition());
}

TEST_F(ConfigurationFileTest, MissingUiIsCreatedWithAnEmptyPositionAndSaved) {
    use(R"(<APPS version="1.2"><Falcon/></APPS>)");
    EXPECT_TRUE(config::ensureUiElement());
    // No config::save() comes before this reload, so it also proves that ensureUiElement saves by
    // itself.
    reload();
    EXPECT_TRUE(config::hasUiPosition());
    EXPECT_FALSE(config::uiPosition());
    // Here UI is appended after Falcon, unlike in ensureStandingElements, which puts it first.
    EXPECT_EQ(configDocument.FirstChildElement("APPS")->LastChildElement()->Name(), std::string("UI"));
    EXPECT_FALSE(config::ensureUiElement());
}

TEST_F(ConfigurationFileTest, ApplicationListRoundTrips) {
    useTemplate();
    // The index passed in is ignored: all three entries pass 0 and are numbered 0, 1 and 2 in the
    // order they are added.
    config::addApp({0, "Radio", "/bin/radio", "-x 1", true, "5"});
    config::addApp({0, "Maps", "/bin/maps", "", false, ""});
    config::addApp({0, "Chat", "/bin/chat", "", true, ""});
    reload();
    auto list = config::apps();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Radio");
    EXPECT_EQ(list[0].commandline, "-x 1");
    EXPECT_TRUE(list[0].batchRun);
    EXPECT_EQ(list[0].delay, "5");
    EXPECT_EQ(list[2].index, 2);

    // The list goes from Radio, Maps, Chat to Maps, Radio, Chat; then Chat becomes Talk and Radio
    // is removed, which leaves Maps, Talk.
    EXPECT_TRUE(config::swapApps("Radio", "Maps"));
    EXPECT_TRUE(config::updateApp("Chat", {0, "Talk", "/bin/talk", "--quiet", false, "2"}));
    EXPECT_TRUE(config::setAppBatchRun("Maps", true));
    EXPECT_TRUE(config::removeApp("Radio"));
    // An unknown name gives false, also when only one of the two names of a swap is missing.
    EXPECT_FALSE(config::removeApp("Radio"));
    EXPECT_FALSE(config::swapApps("Maps", "Radio"));
    EXPECT_FALSE(config::updateApp("Nobody", {}));
    reload();
    list = config::apps();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Maps");
    EXPECT_TRUE(list[0].batchRun);
    EXPECT_EQ(list[1].name, "Talk");
    EXPECT_EQ(list[1].commandline, "--quiet");
    EXPECT_EQ(list[1].delay, "2");
    ASSERT_TRUE(config::findApp("Talk"));
    EXPECT_EQ(config::findApp("Talk")->path, "/bin/talk");
    EXPECT_FALSE(config::findApp("Radio"));

    // the children in the order the Run tab writes them
    std::vector<std::string> children;
    // The first entry is Maps, whose command line is empty; its commandline element is there all
    // the same.
    for (auto* e = configDocument.FirstChildElement("APPS")->FirstChildElement("App")->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        children.push_back(e->Name());
    }
    EXPECT_EQ(children, (std::vector<std::string>{"name", "path", "commandline", "batchrun"}));

    // Two entries remain and the highest index is 2, so the new one gets 3; numbering by count
    // would give 2 again and clash.
    config::addApp({0, "Late", "/bin/late", "", false, ""});
    EXPECT_EQ(config::apps().back().name, "Late");
    EXPECT_EQ(config::apps().back().index, 3) << "one past the highest index, not the count of entries";
}

TEST_F(ConfigurationFileTest, TheLayoutNameIsReadAsStored) {
    use(R"(<APPS version="1.2"><Client><layout></layout></Client></APPS>)");
    EXPECT_EQ(config::clientLayout(), "") << "an empty name stays empty, for the Run tab to refuse";
    EXPECT_EQ(config::clientLayout(), configuredLayoutName());
    // Client exists here and only its layout is missing, which reads \"NULL\"; when Client itself
    // is missing, the name reads \"default.xml\" instead.
    use(R"(<APPS version="1.2"><Client><server>local</server></Client></APPS>)");
    EXPECT_EQ(config::clientLayout(), "NULL") << "a missing element reads as the XML helpers read it";
}

TEST_F(ConfigurationFileTest, EntryWithoutCommandLineHasNoArguments) {
    use(R"(<APPS version="1.2"><App index="0"><name>A</name><path>/a</path><batchrun>true</batchrun></App></APPS>)");
    ASSERT_EQ(config::apps().size(), 1u);
    // Missing command line and delay elements must read as empty, not as the \"NULL\" a missing
    // layout gives, or that word would pass for an argument.
    EXPECT_EQ(config::apps()[0].commandline, "");
    EXPECT_EQ(config::apps()[0].delay, "");
}

} // namespace
