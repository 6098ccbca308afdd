#include "pedestal/MPCD.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/XmlHelpers.h"
#include "instruments/LayoutSettings.h"
#include "pedestal/MPCDDefaultPage.h"
#include "pedestal/TACMAP.h"
#include "runtime/DisplayGauges.h"

#include <SFML/Graphics/RectangleShape.hpp>

#include <cmath>
#include <utility>

namespace {

// The region's rectangle outlined in red inside its edges.
void drawButtonOutline(const GaugeButton& button, KIVOWindow& target) {
    sf::RectangleShape outline({static_cast<float>(button.w), static_cast<float>(button.h)});
    outline.setPosition(static_cast<float>(button.x), static_cast<float>(button.y));
    outline.setFillColor(sf::Color::Transparent);
    outline.setOutlineColor(sf::Color::Red);
    outline.setOutlineThickness(-2);
    target.draw(outline);
}

} // namespace

MPCD::MPCD(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    if (!loadDisplayShader(shader, programPath("/shaders/noblend.frag"),
                           "Unable to create fragment shader: ", "/shaders/noblend.frag")) {
        return;
    }
    states.shader = &shader;
    std::string bezelText;
    std::string typeText;
    {
        const auto held = layoutDocument.lock();
        bezelText = layoutDocument.getValue(name, "bezel");
        typeText = layoutDocument.getValue("MPCD", "type");
    }
    bezel = bezelText == "true";
    if (typeText == "default") {
        ownPage = std::make_unique<MPCDDefaultPage>();
    }
}

MPCD::~MPCD() {
    if (ownPage) {
        MPCDDefaultPage::releaseTextures();
        ownPage.reset();
    }
    if (map) {
        saveMapOptions();
        map.reset();
    }
}

void MPCD::saveMapOptions() {
    saveLayoutSection(layoutGeneration, "MPCD", [this](tinyxml2::XMLElement& section) {
        tinyxml2::XMLElement* config = firstChildElement(&section, "savedConfig");
        if (!config) {
            config = layoutDocument.newElement("savedConfig");
            appendChild(layoutDocument, &section, config);
        }
        map->saveOptions(config);
    });
}

void MPCD::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / designSize;
    scaleY = height / designSize;
    bezelSprite.setScale(scaleX, scaleY);
    scaleButtons();
    if (ownPage) {
        ownPage->setSize({width, height}, {scaleX, scaleY});
    }
}

void MPCD::setPosition(float x, float y) {
    shape.setPosition(x, y);
    bezelSprite.setPosition(x - 73 * scaleX, y - 83 * scaleY);
    if (!bezel) {
        const sf::Vector2f size = shape.getSize();
        const int right = static_cast<int>(std::trunc(size.x)) - static_cast<int>(std::trunc(36 * scaleX));
        const int bottom = static_cast<int>(std::trunc(size.y)) - static_cast<int>(std::trunc(36 * scaleY));
        for (std::size_t i = 0; i < buttons.size() && i < regionCount; ++i) {
            if (i <= 4) {
                buttons[i].y = 0;
            } else if (i <= 9) {
                buttons[i].x = right;
            } else if (i <= 14) {
                buttons[i].y = bottom;
            } else {
                buttons[i].x = 0;
            }
        }
    }
    offsetButtons();
    if (ownPage) {
        ownPage->setPosition({x, y});
    }
}

bool MPCD::load() {
    {
        const auto held = layoutDocument.lock();
        layoutGeneration = layoutDocument.generation();
    }
    if (!Gauge::load()) {
        return false;
    }
    if (bezel) {
        bezelSprite.setTexture(loadGaugePicture("MPCD_BEZEL", "gauges/mpcd_bezel.png"), true);
    }
    pageFlag = 0;
    if (!ownPage) {
        map = std::make_unique<TACMAP>(shape.getSize(), shape.getPosition());
        map->navSource = 0;
        map->mapNorthUp = false;
        map->mapShowPPT = true;
        map->mapInvert = false;
        map->mapColour = true;
        map->mapShow = false;
        map->mapShowLines = true;
        map->mapShowBE = true;
        map->navOverlay = true;
        map->mapZoom = 0;
        // a copy, so that the map loads its pictures (and may report a missing one) without the layout's lock
        tinyxml2::XMLDocument saved;
        {
            const auto held = layoutDocument.lock();
            const tinyxml2::XMLElement* config =
                firstChildElement(firstChildElement(&layoutDocument, "MPCD"), "savedConfig");
            if (config) {
                saved.InsertEndChild(config->DeepClone(&saved));
            }
        }
        map->loadOptions(saved.FirstChildElement());
    }
    return true;
}

void MPCD::draw(KIVOWindow* target) {
    if (!target || target != window) {
        return;
    }
    if (visible) {
        if (ownPage) {
            ownPage->draw(*target, pageFlag);
        } else if (map) {
            map->update();
            // a map made before the theater was known (at the client's start, before the server sent it)
            // takes it once it is
            if (map->getMapKey().empty()) {
                map->load();
            }
            map->draw(*target);
        }
        if (bezel) {
            target->draw(bezelSprite);
        }
        handleRegions();
    }
    for (const GaugeButton& button : buttons) {
        drawButtonOutline(button, *target);
    }
}

void MPCD::handleRegions() {
    // followed on every frame, so that a press that began elsewhere is not taken for a new one
    const bool pagePressed = ownPage && !useTouchScreen && buttons.size() > pageRegion &&
                             buttons[pageRegion].isNewPress(window, 0);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        GaugeButton& button = buttons[i];
        // only the first region under the pointer can be hit; it is tested once, because a touch sends the
        // pointer away and a second test would no longer find it
        if (!button.isUnderPointer(window, 0)) {
            continue;
        }
        if (i == pageRegion && ownPage) {
            // once per press: a held switch would flip the page on every frame
            if (useTouchScreen ? button.isClicked(window, 0) : pagePressed) {
                pressButton(i);
            }
        } else if (const char* command = callbackOf(i)) {
            if (button.sendCommandOnClick(window, 0, command)) {
                stepSwitch(i);
            }
        } else {
            // a region without an action still takes its hit: a touch moves the pointer away
            button.isClicked(window, 0);
        }
        break;
    }
}

const char* MPCD::callbackOf(std::size_t index) const {
    // the map has no pages: its regions always send
    if (ownPage && pageFlag != 0) {
        return nullptr;
    }
    switch (index) {
    case rightApRegion:
        return "SimRightAPSwitch";
    case leftApRegion:
        return "SimLeftAPSwitch";
    case hsiModeRegion:
        return "SimStepHSIMode";
    default:
        return nullptr;
    }
}

void MPCD::pressButton(std::size_t index) {
    if (index == pageRegion) {
        if (ownPage) {
            pageFlag = pageFlag == 0 ? 1 : 0;
        }
        return;
    }
    const char* callback = callbackOf(index);
    if (!callback) {
        return;
    }
    stepSwitch(index);
    sendGaugeCallback(callback);
}

void MPCD::stepSwitch(std::size_t index) {
    if (!ownPage) {
        return;
    }
    if (index == rightApRegion) {
        ownPage->stepRightApSwitch();
    } else if (index == leftApRegion) {
        ownPage->stepLeftApSwitch();
    }
}
