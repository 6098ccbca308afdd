/*
 * Runs the gallery program as a child process and checks the pictures it writes and the exit codes
 * it gives. runGallery starts one process or several shards, waits for them and turns their
 * printed lines into Written records. The tests then load each named PNG and compare its size and
 * pixels with what the line, the shipped definitions or the given layout says. The pictures stay
 * on disk in the test's TempFolder, so that folder has to outlive the use of the records.
 */
#include "instruments/Instruments.h"
#include "panels/Panels.h"
#include "pedestal/Pedestal.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"

#include "ChildProcess.h"
#include "TempFolder.h"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One line of the gallery's output: a file it wrote and what it shows.
struct Written {
    std::string file;
    std::string section;
    std::string type;
    // Given as "WxH" for the gauge alone; the picture is larger by the margin on both sides.
    std::string size;
    unsigned margin = 0; // picture pixels round the gauge
    bool split = false;  // the picture shows a split panel's lights, each of the split size
};

// Runs the gallery with arguments after --out into folder, split over shards processes drawing at once, and
// returns what they say they wrote; fails the test when one does not end well.
std::vector<Written> runGallery(const TempFolder& folder, std::vector<std::string> arguments = {},
                                unsigned shards = 1) {
    // All processes are started before the first one is waited for, which is what lets them draw
    // at the same time.
    std::vector<std::unique_ptr<ChildProcess>> galleries;
    for (unsigned shard = 0; shard < shards; ++shard) {
        std::vector<std::string> command = {KIVO_GALLERY, "--out", folder.file("out")};
        command.insert(command.end(), arguments.begin(), arguments.end());
        if (shards > 1) {
            // Shards count from 0, so the last of four is "3/4".
            command.insert(command.end(), {"--shard", std::to_string(shard) + "/" + std::to_string(shards)});
        }
        // Each process writes to an output file of its own, so lines of processes running together
        // cannot mix.
        galleries.push_back(std::make_unique<ChildProcess>(
            command, withoutExitLeakCheck(), folder.file("gallery" + std::to_string(shard) + ".txt")));
    }
    std::string said;
    for (unsigned shard = 0; shard < shards; ++shard) {
        const std::string output = "gallery" + std::to_string(shard) + ".txt";
        // EXPECT and not ASSERT, because the function returns a value and the remaining processes
        // still have to be waited for. The process's output is shown as the reason.
        EXPECT_EQ(galleries[shard]->wait(std::chrono::minutes(3)), 0) << folder.read(output);
        // Joined in shard order, so the order of the records does not depend on which process
        // finishes first.
        said += folder.read(output);
    }
    std::vector<Written> written;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        Written w;
        // the output file also takes what the graphics library says on the error stream
        if (fields >> w.file >> w.section >> w.type >> w.size && w.file.ends_with(".png")) {
            // then "margin N" and "split", each where it applies
            for (std::string word; fields >> word;) {
                // The number is read only after the word "margin". If that fails, the margin goes
                // back to 0 and the failed stream ends the loop. The words "margin 12 split" give
                // 12 and then true.
                if (word == "margin" && !(fields >> w.margin)) {
                    w.margin = 0;
                }
                w.split = w.split || word == "split";
            }
            written.push_back(w);
        }
    }
    return written;
}

// The defaultsize of a section's look in the shipped definition file, as "WxH".
std::string designSize(const std::string& section, const std::string& type, bool split) {
    GaugeDefinition definition;
    // Failures come back as words in place of a size, so the caller's comparison fails and shows
    // the reason.
    if (!definition.loadFile(KIVO_PROGRAM_DIR "/gauges/" + section + ".xml", section)) {
        return "no definition";
    }
    const tinyxml2::XMLElement* found = definition.findType(type);
    // For a split picture the size is that of one light, taken from the split element inside the
    // look; otherwise the look's own size counts.
    const std::optional<sf::Vector2i> size =
        definition.readDefaultSize(split && found ? found->FirstChildElement("split") : found);
    return size ? std::to_string(size->x) + "x" + std::to_string(size->y) : "no defaultsize";
}

// The size check comes first, since std::equal takes the length from a alone and trusts b to be as
// long.
bool samePixels(const sf::Image& a, const sf::Image& b) {
    return a.getSize() == b.getSize() &&
           std::equal(a.getPixelsPtr(), a.getPixelsPtr() + a.getSize().x * a.getSize().y * 4,
                      b.getPixelsPtr());
}

TEST(Gallery, EveryInstrumentWithAClassGivesDifferingPicturesAtItsDesignSize) {
    TempFolder folder;
    // four processes at once keep the whole set within its limit under the sanitizers
    const std::vector<Written> written = runGallery(folder, {}, 4);
    // Grouped by section and look, because pictures are compared only within one look.
    std::map<std::pair<std::string, std::string>, std::vector<sf::Image>> pictures;
    std::set<std::string> files;
    for (const Written& w : written) {
        SCOPED_TRACE(w.file);
        EXPECT_TRUE(files.insert(w.file).second) << "each shot is drawn by one process only";
        sf::Image picture;
        ASSERT_TRUE(picture.loadFromFile(w.file)) << "a PNG";
        // The margin lies on both sides and is taken off twice: a picture 120 wide with a margin
        // of 10 holds a gauge 100 wide.
        const std::string size = std::to_string(picture.getSize().x - 2 * w.margin) + "x" +
                                 std::to_string(picture.getSize().y - 2 * w.margin);
        EXPECT_EQ(size, w.size);
        EXPECT_EQ(size, designSize(w.section, w.type, w.split));
        // A search with rfind from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(w.file.rfind(folder.file("out/" + w.section + "_"), 0), 0u) << "named <SECTION>_<case>.png";
        pictures[{w.section, w.type}].push_back(picture);
    }

    // Every look of its own: one whose pictures never change would hide behind its section's other looks.
    std::map<std::string, int> looks;
    for (const auto& [look, shown] : pictures) {
        SCOPED_TRACE(look.first + " " + look.second);
        ++looks[look.first];
        // The first picture is set against the others, so there has to be at least one other.
        ASSERT_GE(shown.size(), 2u);
        const sf::Image& first = shown.front();
        // One differing picture is enough; others may equal the first.
        EXPECT_TRUE(std::any_of(shown.begin() + 1, shown.end(), [&first](const sf::Image& other) {
            return !samePixels(first, other);
        })) << "the cases show different flight data";
    }
    // The gallery runs in other processes, so the factory of this one has to be filled here before
    // it is asked for its sections.
    registerInstruments();
    registerPanels();
    registerPedestal();
    for (const std::string& section : GaugeFactory::sections()) {
        if (GaugeFactory::instance().hasCreator(section)) {
            // Looking up a section that gave no picture adds it with 0, so it fails here and does
            // not go unnoticed. Sections without a creator are not expected to be drawn.
            EXPECT_GT(looks[section], 0) << section;
        }
    }
}

TEST(Gallery, LayoutChoosesSectionsLooksAndSizes) {
    TempFolder folder;
    // MACH names its look, ALT names none and comes out as "default", and NOSUCH gives no picture
    // while the run still has to end with 0, which runGallery checks.
    folder.write("panel.xml",
                 "<WINDOWS/><MACH><window>P</window><posx>40</posx><posy>9</posy><width>256</width>"
                 "<height>250</height><type>f18</type></MACH><ALT><window>P</window><width>300</width>"
                 "<height>300</height></ALT><NOSUCH/>");
    const std::vector<Written> written = runGallery(folder, {"--layout", folder.file("panel.xml")});
    std::map<std::string, int> shown;
    for (const Written& w : written) {
        SCOPED_TRACE(w.file);
        // Pictures are counted per section, look and size, so the one comparison at the end
        // catches missing, surplus and wrongly sized ones alike.
        ++shown[w.section + " " + w.type + " " + w.size];
        sf::Image picture;
        ASSERT_TRUE(picture.loadFromFile(w.file));
        EXPECT_EQ(std::to_string(picture.getSize().x) + "x" + std::to_string(picture.getSize().y), w.size);
    }
    const std::map<std::string, int> expected = {{"MACH f18 256x250", 2}, {"ALT default 300x300", 3}};
    EXPECT_EQ(shown, expected) << "only the layout's sections, in its looks and sizes";
}

// The map takes its theater's picture as it loads: the first picture of a run shows the same mission as
// the ones after it, whichever case comes first.
TEST(Gallery, TheFirstPictureShowsTheSharedMissionAsTheLaterOnesDo) {
    TempFolder folder;
    folder.write("mpcd.xml", "<WINDOWS/><MPCD><width>436</width><height>436</height><bezel>false</bezel>"
                             "<savedConfig><mapZoom>1</mapZoom><mapNorthUp>true</mapNorthUp>"
                             "<mapShowPPT>true</mapShowPPT><mapInvert>false</mapInvert>"
                             "<mapColour>true</mapColour><mapShow>true</mapShow><mapShowBE>true</mapShowBE>"
                             "<mapShowLines>true</mapShowLines><mapShowStpt>true</mapShowStpt></savedConfig>"
                             "</MPCD>");
    // A single process draws all of them, so the first two records are neighbours in one run and
    // the first can be held against the second.
    const std::vector<Written> written = runGallery(folder, {"--layout", folder.file("mpcd.xml")});
    ASSERT_GE(written.size(), 2u);
    std::vector<sf::Image> shown;
    for (const Written& w : written) {
        sf::Image picture;
        ASSERT_TRUE(picture.loadFromFile(w.file)) << w.file;
        sf::Image gauge;
        gauge.create(436, 436);
        // The margin is cut off, so only the gauge itself is compared.
        gauge.copy(picture, 0, 0, {static_cast<int>(w.margin), static_cast<int>(w.margin), 436, 436});
        shown.push_back(gauge);
    }
    EXPECT_TRUE(samePixels(shown[0], shown[1])) << written[0].file << " and " << written[1].file;
}

TEST(Gallery, RefusesBadOptions) {
    // The first entry spells out its type so that the bare braces after it are read as the same
    // type. Each of these command lines has to end with 2, among them a missing output folder, an
    // option without its value, shard 4 of 4 where counting starts at 0, and a shard count of
    // zero.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"--out"},
                                                      {"--layout", "x.xml"},
                                                      {"--out", "x", "--size", "3"},
                                                      {"--out", "x", "--shard", "4/4"},
                                                      {"--out", "x", "--shard", "1/0"},
                                                      {"--out", "x", "--shard", "1"}}) {
        std::vector<std::string> command = {KIVO_GALLERY};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess gallery(command);
        EXPECT_EQ(gallery.wait(std::chrono::seconds(30)), 2);
    }
    TempFolder folder;
    // Well-formed options with a layout that does not exist end with 1 and a message, so a caller
    // can tell a wrong command line from a run that failed.
    ChildProcess gallery({KIVO_GALLERY, "--out", folder.file("out"), "--layout", folder.file("none.xml")}, {},
                         folder.file("said.txt"));
    EXPECT_EQ(gallery.wait(std::chrono::seconds(30)), 1);
    EXPECT_NE(folder.read("said.txt").find("cannot read the layout"), std::string::npos);
}

} // namespace
