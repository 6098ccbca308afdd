// The editor list that ships beside the program, against the display client's gauges and the definitions.

#include "foundation/ConfigDocument.h"
#include "foundation/XmlHelpers.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"
#include "ui/editors/GuiGauge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

const std::string programDir = KIVO_PROGRAM_DIR;

TEST(ShippedEditorList, EditsEveryGaugeOfTheClientWithItsPictures) {
    ConfigDocument list;
    ASSERT_TRUE(list.load(programDir + "/conf/guigauges.xml"));
    const std::set<std::string> categories = {"MFD & HUD", "EW",     "Flight instruments",
                                              "Engine",    "Lights", "Others"};
    // the second hydraulic dial is edited with the first
    std::set<std::string> edited = {"HYDPRESSB"};
    const tinyxml2::XMLElement* root = firstChildElement(&list, "guigauges");
    // NextSiblingElement() is called without a name, so after the first guigauge any element that
    // follows is taken as an entry and has to pass the same checks.
    for (const tinyxml2::XMLElement* entry = firstChildElement(root, "guigauge"); entry;
         entry = entry->NextSiblingElement()) {
        const std::string name = getAttribute(entry, "name");
        const std::string id = GuiGauge::gaugeIdOf(name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(categories.count(getAttribute(entry, "section")));
        // insert() reports false in second when the id is already present, so two entries for one
        // gauge fail here, and so does an entry whose id is HYDPRESSB, because the set starts with
        // it.
        EXPECT_TRUE(edited.insert(id).second) << "one entry a gauge";
        // A bezel is optional, and an empty element counts as none. Its path is looked up under
        // gauges/, while a uiimage path starts at the program folder itself.
        if (const tinyxml2::XMLElement* bezel = firstChildElement(entry, "bezel");
            bezel && !elementText(bezel).empty()) {
            EXPECT_TRUE(std::filesystem::exists(programDir + "/gauges/" + elementText(bezel)));
        }

        ConfigDocument definition;
        // The first definition that does not load ends the whole test, so the entries after it and
        // the final comparison are not run.
        ASSERT_TRUE(definition.load(programDir + "/gauges/" + id + ".xml"));
        const tinyxml2::XMLElement* gauge = firstChildElement(&definition, "Gauge");
        for (const tinyxml2::XMLElement* type = firstChildElement(gauge, "type"); type;
             type = type->NextSiblingElement()) {
            for (const tinyxml2::XMLElement* part : {type, firstChildElement(type, "split")}) {
                const tinyxml2::XMLElement* picture = firstChildElement(part, "uiimage");
                if (picture) {
                    EXPECT_TRUE(std::filesystem::exists(programDir + "/" + elementText(picture)))
                        << elementText(picture);
                }
            }
        }
    }
    const std::vector<std::string> sections = GaugeFactory::sections();
    // Set equality works both ways: a section without an entry fails, and so does an entry without
    // a section. Building a set from the vector drops its order and any repeats.
    EXPECT_EQ(edited, std::set<std::string>(sections.begin(), sections.end()));
}

} // namespace
