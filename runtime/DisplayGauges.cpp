/*
 * Gives the texture displays what they share: creators in the gauge factory, shader and picture
 * loading, bezel lookup and placement, and render states for the cockpit texture. Bezel data comes
 * from the gauge's xml definition, which is loaded anew on each call. A definition or shader that
 * fails to load is logged and reported to the caller, who decides how to go on.
 */
#include "runtime/DisplayGauges.h"

#include "foundation/Log.h"
#include "foundation/TextureRegistry.h"
#include "runtime/DED.h"
#include "runtime/GaugeDefinition.h"
#include "runtime/GaugeFactory.h"
#include "runtime/HUD.h"
#include "runtime/KIVO_client.h"
#include "runtime/MFD.h"
#include "runtime/PFD.h"
#include "runtime/TexturedQuad.h"
#include "runtime/ThirdMFD.h"
#include "runtime/UFC.h"
#include "simlink/SharedMemoryExtractor.h"

#include <memory>

namespace {

// The creator hands the gauge's name to the display, which lets two gauges of one class, such as
// the left and right MFD, differ.
template <typename Display> void registerDisplay(const char* section) {
    GaugeFactory::instance().registerCreator(
        section, [](const std::string& name) { return std::make_unique<Display>(name); });
}

// Loads a texture display's definition; a failure goes to the general log.
bool loadDefinition(GaugeDefinition& definition, const std::string& gaugeName) {
    if (definition.load(gaugeName)) {
        return true;
    }
    writeLog(LogGeneral, "Unable to load " + gaugeName + " xml file.");
    return false;
}

} // namespace

void registerDisplayGauges() {
    registerDisplay<MFD>("LEFT_MFD");
    registerDisplay<MFD>("RIGHT_MFD");
    registerDisplay<ThirdMFD>("THIRD_MFD");
    registerDisplay<HUD>("HUD");
    registerDisplay<DED>("DED");
    registerDisplay<PFD>("PFD");
    registerDisplay<UFC>("UFC");
}

bool loadDisplayShader(sf::Shader& shader, const std::string& path, const std::string& failureText,
                       const std::string& shownPath) {
    if (!sf::Shader::isAvailable() || !shader.loadFromFile(path, sf::Shader::Fragment)) {
        writeLog(LogClient, failureText + shownPath);
        return false;
    }
    // Uniforms belong to the loaded program, so this has to follow the load.
    shader.setUniform("texture", sf::Shader::CurrentTexture);
    return true;
}

void loadDisplayPicture(sf::Sprite& sprite, const std::string& key, const std::string& path) {
    // With true the sprite's rectangle is reset to the new texture's size. The sprite keeps only a
    // pointer, so the key's texture has to outlive it.
    sprite.setTexture(loadGaugePicture(key, path), true);
}

const sf::Texture& loadGaugePicture(const std::string& key, const std::string& path, bool repeated) {
    const ClientSettings settings = KIVO_client::instance().getSettings();
    // The registry takes the opposite of repeated, so the default false is passed as true.
    TextureRegistry::load(key, path, settings.noSmooth != 0, !repeated, settings.noMipmap != 0);
    return getTexture(key);
}

std::optional<std::string> readBezelPicture(const std::string& gaugeName) {
    GaugeDefinition definition;
    if (!loadDefinition(definition, gaugeName)) {
        return std::nullopt;
    }
    const std::optional<GaugeBezel> bezel = definition.readBezel(definition.findType());
    // An empty string means a definition without a bezel, nullopt one that did not load.
    return bezel ? bezel->picture : "";
}

bool placeBezel(sf::Sprite& bezel, const std::string& gaugeName, sf::Vector2f position, sf::Vector2f scale) {
    GaugeDefinition definition;
    if (!loadDefinition(definition, gaugeName)) {
        return false;
    }
    const std::optional<GaugeBezel> found = definition.readBezel(definition.findType());
    const sf::Vector2i offset = found ? found->pos : sf::Vector2i(0, 0);
    // The offset is in unscaled picture pixels: position 100, offset 40 and scale 0.5 put the
    // bezel at 80.
    bezel.setPosition(position.x - static_cast<float>(offset.x) * scale.x,
                      position.y - static_cast<float>(offset.y) * scale.y);
    return true;
}

void useCockpitTexture(sf::RenderStates& states, sf::VertexArray& quad, const sf::Shader* shader) {
    states = sf::RenderStates::Default;
    states.texture = &SharedMemoryExtractor::instance().sharedTexture();
    // Only the address is stored, so the shader has to outlive states.
    states.shader = shader;
    setQuadTexCoords(quad, sf::IntRect(0, 0, 0, 0));
}
