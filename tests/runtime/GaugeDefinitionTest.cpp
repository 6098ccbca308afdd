/*
 * Pins down how a gauge's XML definition is chosen and read, and what becomes of regions, bezels,
 * sizes and editor pictures whose text is unusable. A test loads a file by path from the fixtures
 * or by gauge name from the temporary program folder, asks findType() for a type element and hands
 * that element to a reader. Without an argument findType() goes by the global layoutDocument, so
 * the layout must be set first; with a type name it needs no layout. The readers for bezel, size
 * and picture take a null element as "nothing there", which lets a failed search be passed
 * straight on.
 */
#include "runtime/GaugeDefinition.h"
#include "foundation/ConfigDocument.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& name) {
    return KIVO_TEST_FIXTURES "/gauges/" + name + ".xml";
}

// Keeps the order of the list, so comparing names also checks the order in which regions were
// read.
std::vector<std::string> names(const std::vector<GaugeButton>& buttons) {
    std::vector<std::string> result;
    for (const GaugeButton& button : buttons) {
        result.push_back(button.name);
    }
    return result;
}

class GaugeDefinitionFile : public ::testing::Test {
protected:
    // The layout is global; a section left behind would steer findType() in the next test.
    void TearDown() override { layoutDocument.clear(); }
    void setLayout(const std::string& text) {
        layoutDocument.clear();
        ASSERT_EQ(layoutDocument.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    }
    TempProgramFolder folder;
};

TEST_F(GaugeDefinitionFile, LayoutTypeChoosesTheDefinitionType) {
    // An absent type and an empty one differ: LEFT_MFD without the element gets the same regions
    // as with analog, while an empty element picks the unnamed type. ELEC gets Ge even when its
    // layout says analog, yet ELEC1 gets Default from the same file, so the gauge's name matters
    // and not just the file.
    const struct {
        const char* gauge;
        const char* layout;
        const char* file;
        const char* chosen; // name of the first region of the chosen type, "" for none
    } cases[] = {
        {"LEFT_MFD", "<LEFT_MFD/>", "MFDTEST", "SimCBEOSB_1L"},
        {"LEFT_MFD", "<LEFT_MFD><type>analog</type></LEFT_MFD>", "MFDTEST", "SimCBEOSB_1L"},
        {"LEFT_MFD", "<LEFT_MFD><type></type></LEFT_MFD>", "MFDTEST", "Unnamed"},
        {"LEFT_MFD", "<LEFT_MFD><type>Default</type></LEFT_MFD>", "MFDTEST", ""},
        {"LEFT_MFD", "<OTHER/>", "MFDTEST", "SimCBEOSB_1L"},
        {"ELEC", "<ELEC/>", "ELEC", "Ge"},
        {"ELEC", "<ELEC><type>analog</type></ELEC>", "ELEC", "Ge"},
        {"ELEC1", "<ELEC1/>", "ELEC", "Default"},
        {"LEFT_MFD", "<LEFT_MFD/>", "NOGAUGE", ""},
    };
    for (const auto& c : cases) {
        setLayout(c.layout);
        GaugeDefinition definition;
        // The path and the gauge name are separate arguments, which lets ELEC1 read the ELEC
        // fixture. NOGAUGE also loads, although it yields no regions.
        ASSERT_TRUE(definition.loadFile(fixture(c.file), c.gauge));
        const std::vector<GaugeButton> buttons = definition.readButtons(definition.findType(), {});
        EXPECT_EQ(buttons.empty() ? "" : buttons.front().name, c.chosen) << c.gauge << " " << c.layout;
    }
}

TEST_F(GaugeDefinitionFile, ReadsRegionsOfTheWholeFormat) {
    setLayout("<LEFT_MFD/>");
    GaugeDefinition definition;
    ASSERT_TRUE(definition.loadFile(fixture("MFDTEST"), "LEFT_MFD"));
    const std::vector<GaugeButton> buttons = definition.readButtons(definition.findType(), {});
    ASSERT_EQ(names(buttons), (std::vector<std::string>{"SimCBEOSB_1L", "SimCBEOSB_2L", "SimCBEOSB_3L"}));
    EXPECT_EQ(sf::IntRect(buttons[1].x, buttons[1].y, buttons[1].w, buttons[1].h),
              sf::IntRect(50, 20, 30, 40));
    EXPECT_TRUE(buttons[1].enabled);
    // A switched-off region stays in the list with enabled false; only a broken one is dropped.
    EXPECT_FALSE(buttons[2].enabled);

    const std::optional<GaugeBezel> bezel = definition.readBezel(definition.findType());
    ASSERT_TRUE(bezel);
    EXPECT_EQ(bezel->picture, "gauges/mfd/bezel.png");
    EXPECT_EQ(bezel->pos, sf::Vector2i(37, 38));
}

TEST_F(GaugeDefinitionFile, BrokenRegionsAreLeftOutAndFullEndsTheList) {
    GaugeDefinition definition;
    ASSERT_TRUE(definition.loadFile(fixture("MFDTEST"), "LEFT_MFD"));
    // The second argument is the rectangle for a region that covers the full gauge: Whole comes
    // back as exactly 7, 8, 9, 10, and nothing is read after it.
    const std::vector<GaugeButton> buttons =
        definition.readButtons(definition.findType("short"), {7, 8, 9, 10});
    ASSERT_EQ(names(buttons), (std::vector<std::string>{"Loose", "Whole"}));
    EXPECT_EQ(sf::IntRect(buttons[0].x, buttons[0].y, buttons[0].w, buttons[0].h), sf::IntRect(5, 6, 7, 8));
    EXPECT_EQ(sf::IntRect(buttons[1].x, buttons[1].y, buttons[1].w, buttons[1].h), sf::IntRect(7, 8, 9, 10));
    EXPECT_FALSE(buttons[1].enabled);
    const std::string log = folder.read("logs/log.txt");
    // The log names a dropped region by its number, counted from 0, and can quote its text. Three
    // numbers are too few for a rectangle, and 100001 is rejected although it would fit an int.
    for (const char* left :
         {"region 0 \"\"", "region 1 \"1,2,3\"", "region 2", "region 3 \"1,2,100001,4\""}) {
        EXPECT_NE(log.find(left), std::string::npos) << left;
    }
}

TEST_F(GaugeDefinitionFile, BezelWithoutUsablePosSitsAtTheOrigin) {
    GaugeDefinition definition;
    ASSERT_TRUE(definition.loadFile(fixture("MFDTEST"), "LEFT_MFD"));
    // Losing the position does not lose the bezel. Only a type that is not found, or a null
    // element, gives no bezel at all.
    for (const char* type : {"f18", "short"}) {
        const std::optional<GaugeBezel> bezel = definition.readBezel(definition.findType(type));
        ASSERT_TRUE(bezel) << type;
        EXPECT_EQ(bezel->pos, sf::Vector2i(0, 0)) << type;
    }
    EXPECT_FALSE(definition.readBezel(definition.findType("missing")));
    EXPECT_FALSE(definition.readBezel(nullptr));
}

TEST_F(GaugeDefinitionFile, UnreadableFilesDoNotLoad) {
    GaugeDefinition definition;
    EXPECT_FALSE(definition.loadFile(fixture("BROKEN"), "BROKEN"));
    // After a failed load the object can still be asked, and it can be loaded again, as the ELEC
    // load below does.
    EXPECT_EQ(definition.findType(), nullptr);
    EXPECT_FALSE(definition.load("ABSENT"));
    // copy_file() does not create parent folders. load() takes a bare gauge name and finds
    // gauges/ELEC.xml in the program folder.
    std::filesystem::create_directories(folder.file("gauges"));
    std::filesystem::copy_file(fixture("ELEC"), folder.file("gauges/ELEC.xml"));
    EXPECT_TRUE(definition.load("ELEC"));
    EXPECT_NE(definition.findType("ge"), nullptr);
}

TEST_F(GaugeDefinitionFile, DefaultSizeIsTwoPositiveNumbers) {
    // Both numbers must be present and above zero: 0,200 and 300,-2 are refused whole instead of
    // keeping the good half. A blank after the comma is accepted.
    const struct {
        const char* text; // the defaultsize element, "" for none
        int width;        // 0: no size
        int height;
    } cases[] = {{"<defaultsize>458,458</defaultsize>", 458, 458},
                 {"<defaultsize>300, 200</defaultsize>", 300, 200},
                 {"", 0, 0},
                 {"<defaultsize>300</defaultsize>", 0, 0},
                 {"<defaultsize>0,200</defaultsize>", 0, 0},
                 {"<defaultsize>300,-2</defaultsize>", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case overwrites the same file, so load() has to read it from disk again every time.
        folder.write("gauges/MACH.xml",
                     std::string("<Gauge><type name=\"default\">") + c.text + "</type></Gauge>");
        GaugeDefinition definition;
        ASSERT_TRUE(definition.load("MACH"));
        const std::optional<sf::Vector2i> size = definition.readDefaultSize(definition.findType("default"));
        // A width of 0 in the table expects no size at all, which is not the same as a size of 0
        // by 0.
        EXPECT_EQ(size, c.width ? std::optional(sf::Vector2i(c.width, c.height)) : std::nullopt);
    }
    GaugeDefinition definition;
    EXPECT_EQ(definition.readDefaultSize(nullptr), std::nullopt);
}

TEST_F(GaugeDefinitionFile, TypeNamesSplitPartsAndEditorPictures) {
    // A split element sits inside its type and carries its own picture and size, here 99 by 96.
    // The ge type around it has another picture and no default size.
    folder.write("gauges/ELEC.xml", R"(<Gauge>
      <type name="ge"><uiimage coords="0,0,100,50">gauges/elec.png</uiimage>
        <split><uiimage coords="110,0,99,96">gauges/lamp.png</uiimage><defaultsize>99,96</defaultsize></split>
      </type>
      <type><uiimage>gauges/whole.png</uiimage></type>
      <type name="short"><uiimage coords="1,2,3">gauges/short.png</uiimage></type>
      <type name="flat"><uiimage coords="0,0,0,20">gauges/flat.png</uiimage></type>
      <type name="bare"/>
    </Gauge>)");
    GaugeDefinition definition;
    ASSERT_TRUE(definition.load("ELEC"));
    // Names come in file order, and a type without a name keeps its place as an empty string.
    EXPECT_EQ(definition.typeNames(), (std::vector<std::string>{"ge", "", "short", "flat", "bare"}));

    const struct {
        const char* type;
        bool split;
        const char* path; // "" for no picture
        // Left, top, width and height. The text 1,2,3 lacks a number and 0,0,0,20 has no width, so
        // both lose the rectangle but keep the picture.
        std::optional<sf::IntRect> coords;
    } cases[] = {
        {"ge", false, "gauges/elec.png", sf::IntRect(0, 0, 100, 50)},
        {"ge", true, "gauges/lamp.png", sf::IntRect(110, 0, 99, 96)},
        // coords that are not a usable rectangle show the whole picture
        {"short", false, "gauges/short.png", std::nullopt},
        {"flat", false, "gauges/flat.png", std::nullopt},
        {"bare", false, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.split ? " split" : ""));
        const tinyxml2::XMLElement* type = definition.findType(c.type);
        ASSERT_NE(type, nullptr);
        const tinyxml2::XMLElement* part = c.split ? definition.splitPart(type) : type;
        ASSERT_NE(part, nullptr);
        const std::optional<GaugeEditorPicture> picture = definition.readEditorPicture(part);
        // The first character is 0 only for an empty path, the table's mark for "no picture".
        ASSERT_EQ(picture.has_value(), *c.path != 0);
        if (picture) {
            EXPECT_EQ(picture->path, c.path);
            EXPECT_EQ(picture->coords, c.coords);
        }
    }
    EXPECT_EQ(definition.readDefaultSize(definition.splitPart(definition.findType("ge"))),
              sf::Vector2i(99, 96));
    EXPECT_EQ(definition.splitPart(definition.findType("bare")), nullptr);

    // Well-formed XML with another root element loads, but offers no types. The types of the ELEC
    // file loaded before must be gone as well.
    folder.write("gauges/NOGAUGE.xml", "<Other><type name=\"default\"/></Other>");
    ASSERT_TRUE(definition.load("NOGAUGE"));
    EXPECT_TRUE(definition.typeNames().empty());
    EXPECT_EQ(definition.findType(), nullptr);
    EXPECT_FALSE(definition.readEditorPicture(nullptr));
}

} // namespace
