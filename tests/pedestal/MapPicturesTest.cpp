// The map keeps its shapes and texts between frames; what it draws must stay the picture it drew when it
// made them afresh every frame. The gallery draws its map cases, which are compared pixel for pixel with
// the pictures it drew then.

#include "ChildProcess.h"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(MapPictures, TheGalleryMapCasesAreUnchanged) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the gallery draws on an X display";
    const fs::path out = fs::temp_directory_path() / ("kivo-map-pictures-" + std::to_string(::getpid()));
    const fs::path said = fs::temp_directory_path() / ("kivo-map-gallery-" + std::to_string(::getpid()));
    fs::remove_all(out);
    for (const char* prefix : {"CP60_map_", "MPCD_map"}) {
        // the graphics driver's own blocks at the gallery's exit are no leak of ours
        ChildProcess gallery({KIVO_GALLERY, "--out", out.string(), "--only", prefix}, withoutExitLeakCheck(),
                             said.string());
        ASSERT_EQ(gallery.wait(std::chrono::minutes(3)), 0) << prefix;
    }
    int compared = 0;
    for (const fs::directory_entry& reference : fs::directory_iterator(KIVO_MAP_PICTURES)) {
        const std::string name = reference.path().filename().string();
        sf::Image expected;
        sf::Image drawn;
        ASSERT_TRUE(expected.loadFromFile(reference.path().string()));
        ASSERT_TRUE(drawn.loadFromFile((out / name).string())) << name << " was not drawn";
        ASSERT_EQ(drawn.getSize(), expected.getSize()) << name;
        int differing = 0;
        for (unsigned y = 0; y < expected.getSize().y; ++y) {
            for (unsigned x = 0; x < expected.getSize().x; ++x) {
                differing += drawn.getPixel(x, y) != expected.getPixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 21) << "every map case of the gallery has its picture";
    fs::remove_all(out);
    fs::remove(said);
}

} // namespace
