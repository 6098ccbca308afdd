/*
 * Shows one of two picture pages taken from the layout. Loading reads the two paths and then
 * either decodes one ".dds" picture that holds both pages or loads a file per page. Drawing picks
 * the page by cutting a different part of the shared picture, or by switching to the other
 * texture.
 */
#include "instruments/Kneeboard.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/ImageDecoders.h"
#include "foundation/LayoutPaths.h"
#include "foundation/Log.h"
#include "foundation/XmlHelpers.h"
#include "runtime/TexturedQuad.h"

#include <fstream>

namespace {

// Where the mission planner puts each page in its side-by-side picture.
const sf::IntRect ddsPageParts[2] = {{68, 137, 924, 1489}, {1078, 119, 909, 1509}};

} // namespace

Kneeboard::Kneeboard(const std::string& gaugeName) : Gauge(gaugeName) {}

std::string Kneeboard::resolvePagePath(const std::string& layoutPath) {
    return resolveLayoutPath(layoutPath);
}

bool Kneeboard::load() {
    if (!Gauge::load()) {
        return false;
    }
    std::string image, image2;
    {
        // The lock covers just the two reads, so both paths come from the same layout state and
        // the slow picture decoding runs without it.
        const auto held = layoutDocument.lock();
        image = layoutDocument.getValue(name, "image");
        image2 = layoutDocument.getValue(name, "image2");
    }
    dds = false;
    // Without a first picture the gauge is hidden, yet the load goes on and still succeeds.
    if (image == missingText) {
        visible = false;
    } else if (image.ends_with(".dds")) {
        dds = true;
        if (!loadDds(resolvePagePath(image))) {
            showMessage("Unable to load kneeboard file. You have to save it with WDP to have this working.",
                        48);
            visible = false;
            return false;
        }
    } else {
        loadPicture(0, image);
    }
    // In ".dds" mode a second picture in the layout is ignored, because pages[0] already holds
    // both pages.
    if (!dds && image2 != missingText) {
        loadPicture(1, image2);
    }
    page = 0;
    return true;
}

bool Kneeboard::loadDds(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    DdsHeader header;
    if (!file || !readDdsHeader(file, header)) {
        return false;
    }
    // a picture no texture can hold is refused before its pixels are decoded
    const unsigned largest = sf::Texture::getMaximumSize();
    if (header.dwWidth > largest || header.dwHeight > largest) {
        return false;
    }
    DdsPicture picture;
    // Reading the header moved the stream on, and the full decoder needs the file from its first
    // byte, hence the seek back to 0.
    if (!file.seekg(0) || !readDxt1Dds(file, picture) || !pages[0].create(picture.width, picture.height)) {
        return false;
    }
    pages[0].update(picture.pixels.data());
    states.texture = &pages[0];
    return true;
}

void Kneeboard::loadPicture(int index, const std::string& layoutPath) {
    const std::string path = resolvePagePath(layoutPath);
    // A page that fails to load is only logged; load() still returns true.
    if (!pages[index].loadFromFile(path)) {
        writeLog(LogClient, "Unable to load the kneeboard page " + path);
    }
    if (index == 0) {
        states.texture = &pages[0];
    }
}

void Kneeboard::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (dds) {
        setQuadTexCoords(quad, ddsPageParts[page]);
    } else {
        // Pages may differ in size, so the cut is taken anew from the shown texture each frame.
        const sf::Texture& shown = pages[page];
        setQuadTexCoords(quad, {{0, 0}, sf::Vector2i(shown.getSize())});
        states.texture = &shown;
    }
    target->draw(quad, states);
}
