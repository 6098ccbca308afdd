/*
 * Makes the mask pictures of display windows and works out where they and their region caches lie.
 * createWindowMask reads a layout entry, opens a window of that size and hands over to
 * writeWindowMask, which renderWindowMask uses for a window that is already open. From there the
 * gauge previews are drawn twice: on the visible window for the user, and off screen in
 * drawWindowMask, whose pixels become the saved picture. The layout's lock is held just while the
 * file name and the entry are read, so drawing, saving and message boxes run without it.
 */
#include "ui/layout/WindowMask.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/TextRenderer.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "runtime/WindowEntry.h"
#include "runtime/WindowRegion.h"
#include "ui/KivoUI.h"
#include "ui/editors/GuiGauge.h"
#include "ui/layout/ClientState.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

const sf::Color magenta(255, 0, 255, 255);
// Larger windows than this cannot be drawn into one texture on common graphics hardware.
constexpr int largestMaskSide = 16384;

void report(const std::string& text) {
    writeLog(LogGeneral, text);
    showMessage(text, platform::MessageIconError);
}

// The picture is written beside its place and then moved there, so that a failed write leaves the old one.
bool savePicture(const sf::Image& picture, const std::string& path) {
    // The last four characters are taken as the extension, so "a_b.png" is first written as
    // "a_b.saving.png". The temporary name keeps ".png" because SFML picks the file format from
    // the extension.
    const std::string saving = path.substr(0, path.size() - 4) + ".saving.png";
    if (!picture.saveToFile(saving)) {
        std::error_code ignored;
        std::filesystem::remove(saving, ignored);
        return false;
    }
    std::error_code error;
    // The rename replaces an existing picture of that name, so no separate delete is needed. When
    // it fails, the temporary file is removed and the old picture stays.
    std::filesystem::rename(saving, path, error);
    if (error) {
        std::filesystem::remove(saving, error);
        return false;
    }
    return true;
}

void drawPreviews(sf::RenderTarget& target, const std::string& windowName) {
    target.clear(magenta);
    if (!uiContext) {
        return;
    }
    for (GuiGauge* editor : uiContext->getGuiGauges()) {
        editor->drawPreview(target, windowName, false);
    }
}

} // namespace

std::string layoutBase() {
    const auto held = layoutDocument.lock();
    return layoutBase(layoutFileName);
}

std::optional<std::string> maskPicturePath(const std::string& windowName) {
    std::string layout;
    {
        const auto held = layoutDocument.lock();
        layout = layoutFileName;
    }
    if (!isSafeWindowName(windowName) || !isPlainFileName(layoutBase(layout))) {
        return std::nullopt;
    }
    return programPath("/images/" + maskPictureName(layout, windowName));
}

std::optional<std::string> maskRegionPath(const std::string& windowName) {
    // The call serves for its checks alone and its path is dropped. It comes before the lock below
    // because maskPicturePath takes that lock itself.
    if (!maskPicturePath(windowName)) {
        return std::nullopt;
    }
    const auto held = layoutDocument.lock();
    return regionCachePath(layoutFileName, windowName + ".png");
}

sf::Image drawWindowMask(unsigned width, unsigned height, const std::string& windowName) {
    sf::Image mask;
    sf::RenderTexture canvas;
    // A zero side or a texture that cannot be created gives an empty image of size 0 x 0, which
    // writeWindowMask takes as a failure.
    if (width == 0 || height == 0 || !canvas.create(width, height)) {
        return mask;
    }
    drawPreviews(canvas, windowName);
    canvas.display();
    mask = canvas.getTexture().copyToImage();
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            // The comparison is exact, alpha included: a pixel that a preview merely blended with
            // the background, such as a soft edge, is no longer pure magenta and turns solid
            // black.
            mask.setPixel(x, y,
                          mask.getPixel(x, y) == magenta ? sf::Color(255, 0, 255, 0) : sf::Color::Black);
        }
    }
    return mask;
}

namespace {

// Draws the previews on shown for the user, and writes the mask at width x height.
bool writeWindowMask(sf::RenderWindow& shown, unsigned width, unsigned height,
                     const std::string& windowName) {
    sf::RenderWindow progress(sf::VideoMode(320, 200, 32), programTitle, sf::Style::None);
    progress.clear({160, 160, 160, 255});
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(0, 20, sf::Color::White);
    text.drawInBox(progress, "Creating window mask...", {0, 0}, {320, 200});
    progress.display();

    const std::optional<std::string> picturePath = maskPicturePath(windowName);
    if (!picturePath) {
        report("The window name \"" + windowName + "\" cannot be part of a file name: no mask was made.");
        return false;
    }
    // A stale cache would give the display client the old shape.
    std::error_code ignored;
    std::filesystem::remove(*maskRegionPath(windowName), ignored);

    drawPreviews(shown, windowName);
    shown.display();
    const sf::Image mask = drawWindowMask(width, height, windowName);
    if (mask.getSize().x == 0 || !savePicture(mask, *picturePath)) {
        report("Could not save the window mask " + *picturePath + ".");
        return false;
    }
    overlayMasked = true;
    return true;
}

} // namespace

bool renderWindowMask(sf::RenderWindow& target, const std::string& windowName) {
    return writeWindowMask(target, target.getSize().x, target.getSize().y, windowName);
}

bool createWindowMask(const tinyxml2::XMLElement* window, const std::string& windowName, bool loadPreviews) {
    int width = 0;
    int height = 0;
    sf::Uint32 style = sf::Style::None;
    {
        const auto held = layoutDocument.lock();
        if (window) {
            width = std::atoi(getChildText(window, "width").c_str());
            height = std::atoi(getChildText(window, "height").c_str());
            if (getChildText(window, "fullscreen") != "true" && getChildText(window, "border") == "true") {
                style = sf::Style::Default;
            }
        }
    }
    // atoi gives 0 for an empty or non-numeric text, and a null window leaves both sides at 0, so
    // these cases are refused here too. The test must come before the sizes are passed on as
    // unsigned, where -1 would turn into a huge number.
    if (width <= 0 || height <= 0 || width > largestMaskSide || height > largestMaskSide) {
        report("The window \"" + windowName + "\" has no usable size: no mask was made.");
        return false;
    }
    sf::RenderWindow shown(sf::VideoMode(width, height, 32), windowName, style);
    std::vector<GuiGauge*> editors = uiContext ? uiContext->getGuiGauges() : std::vector<GuiGauge*>();
    if (loadPreviews) {
        for (GuiGauge* editor : editors) {
            editor->loadPreview(windowName);
        }
    }
    // the picture takes the entry's size even where the screen cuts the window short
    const bool made = writeWindowMask(shown, width, height, windowName);
    // This runs whether or not the mask was made, so that the previews loaded above do not stay
    // loaded after a failure.
    if (loadPreviews) {
        for (GuiGauge* editor : editors) {
            editor->releasePreview();
        }
    }
    shown.close();
    return made;
}
