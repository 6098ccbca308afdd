/*
 * Runs a five-page pedestal display whose state follows the aircraft's power: each frame draw
 * reads the power bits and goes dark, forces the flight page, or reloads the layout and restores
 * the saved page. After load, pages change through selectPage, which drops the map and page
 * objects and has buildPage make new ones; the map's options survive in the layout's savedConfig
 * element. Labels and clicks share one pass, run after the page is drawn. setSize must come before
 * load, which needs the scale factors and marker beacon made there.
 */
#include "pedestal/CenterPedestal60.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "instruments/LayoutSettings.h"
#include "panels/MarkerBeacon.h"
#include "pedestal/RepeaterPage.h"
#include "pedestal/SharedTextures.h"
#include "pedestal/TACMAP.h"
#include "runtime/DisplayGauges.h"
#include "runtime/KIVO_client.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr std::uint32_t noPowerBit = 0x200000; // lightBits3
constexpr std::uint32_t emergencyBusBit = 0x2; // powerBits
constexpr std::uint32_t fullPowerBusBit = 0x8; // powerBits

const sf::Color labelGrey(251, 251, 251, 255);

// One row of the table below: load registers the picture at path under key, the name by which
// drawing code fetches it.
struct DisplayPicture {
    const char* key;
    const char* path;
    bool clientSettings; // smoothing and mipmaps as the client says; else neither
    bool repeated;
};

// The pictures every page may use; pages register their own besides.
constexpr DisplayPicture displayPictures[] = {
    {"CP60_ADIFLAGS", "gauges/cp60/adiflags.png", true, false},
    {"CP60_ADIILS", "gauges/cp60/adiils.png", true, false},
    {"CP60_HSI", "gauges/cp60/hsi.png", true, false},
    {"CP60_FPM", "gauges/cp60/fpm.png", true, false},
    {"LINE_SOLID", "images/line.png", true, false},
    {"LINE_DASHED", "images/line_dashed.png", true, true},
    {"CP60_LABELS", "gauges/cp60/labels.png", true, false},
    {"CP60_ROSE", "gauges/cp60/rose.png", true, false},
    {"CP60_WATERLINE", "gauges/cp60/waterline.png", true, false},
    {"CP60_ROLLTRIANGLE", "gauges/cp60/triangle.png", true, false},
    {"CP60_ADIBACK", "gauges/cp60/adiback.png", false, false},
    {"CP60_ADIBACKNIGHT", "gauges/cp60/adiback_night.png", false, false},
    {"CP60_SPEEDBARBOX", "gauges/cp60/cp60speedbox.png", false, true},
    {"CP60_ALTITUDEBARBOX", "gauges/cp60/cp60altitudebox.png", false, true},
    {"CP60_AOABOX", "gauges/cp60/cp60aoabox.png", false, false},
    {"CP60_AOAREF", "gauges/cp60/cp60aoaref.png", false, false},
};

// Top-left corners of the OSB labels in design units, one per region.
constexpr float anchorX[CenterPedestal60::regionCount] = {68,  150, 232, 314, 396, 504, 504, 504, 504, 504,
                                                          504, 504, 504, 396, 314, 232, 150, 68,  0,   0,
                                                          0,   0,   0,   0,   0,   0,   0,   0,   0,   0};
// Regions run clockwise: 0..4 along the top, 5..12 down the right side, 13..17 along the bottom
// from right to left, 18..25 up the left side. Side labels are 89 units apart (34, 123, 212 and so
// on). Regions 26..29 carry no label and stay at 0. Both arrays must keep the same order.
constexpr float anchorY[CenterPedestal60::regionCount] = {0,   0,   0,   0,   0,   34,  123, 212, 301, 390,
                                                          479, 568, 657, 737, 737, 737, 737, 737, 657, 568,
                                                          479, 390, 301, 212, 123, 34,  0,   0,   0,   0};

// The pages of the bottom row's OSBs 13..17.
constexpr int pageOfOsb[] = {4, 3, 2, 1, 0};

// A side column's label cell: the upper row or the lower one.
sf::IntRect sideCell(int left, bool upper) {
    // The rows adjoin, as 96 + 74 = 170, and callers pass multiples of the cell width 24: left
    // 240, upper, gives the rectangle (240, 96, 24, 74).
    return {left, upper ? 96 : 170, 24, 74};
}

// load compares the layout's text with these same words, so both sides have to change together.
const char* boolText(bool value) {
    return value ? "true" : "false";
}

// The two bits have opposite senses: noPowerBit cuts power when set, emergencyBusBit when clear.
// With powerBits 0x8 alone this returns true although fullPower does too, so draw has to ask this
// one first.
bool unpowered() {
    return !flightData.dataValid || (flightData.lightBits3 & noPowerBit) ||
           !(flightData.powerBits & emergencyBusBit);
}

// Looks at one bit and not at dataValid, so the answer only counts once unpowered has returned
// false.
bool fullPower() {
    return (flightData.powerBits & fullPowerBusBit) != 0;
}

void registerDisplayPicture(const DisplayPicture& picture) {
    if (picture.clientSettings) {
        loadGaugePicture(picture.key, picture.path, picture.repeated);
    } else {
        // The flag goes in inverted here, unlike in the call above: a repeated picture passes
        // false.
        TextureRegistry::load(picture.key, picture.path, true, !picture.repeated, true);
    }
}

} // namespace

CenterPedestal60::CenterPedestal60(std::string gaugeName) : Gauge(std::move(gaugeName)) {
    // the display draws the dashed line as the map does; whichever goes last removes it
    holdTextureKey("LINE_DASHED");
    // page 0's balls stay loaded across page changes instead of being read from disk at every visit
    holdTextureKey(RepeaterPage::smallAdiKey);
    holdTextureKey(RepeaterPage::smallAdiNightKey);
}

CenterPedestal60::~CenterPedestal60() {
    // Saving comes first because saveConfig takes the map's options from tacmap, which is dropped
    // below.
    saveConfig();
    currentPage.reset();
    tacmap.reset();
    markerBeacon.reset();
    // One release for each hold in the constructor; a key added there needs its release here.
    releaseTextureKey("LINE_DASHED");
    releaseTextureKey(RepeaterPage::smallAdiKey);
    releaseTextureKey(RepeaterPage::smallAdiNightKey);
}

void CenterPedestal60::setSize(float width, float height) {
    shape.setSize({width, height});
    scaleX = width / designWidth;
    scaleY = height / designHeight;
    // The smaller factor keeps square parts square and inside the display: at 1056 x 760 the
    // factors are 2 and 1, so the beacon below is 50 x 50 rather than 100 x 50.
    uniformScale = scaleX > scaleY ? scaleY : scaleX;
    halfSize = {width / 2, height / 2};

    // Each call makes a new beacon and hands it the window as set at this moment. Its position
    // follows in load, which uses the pointer without a null check.
    markerBeacon = std::make_unique<MarkerBeacon>("MARKER_BEACON");
    markerBeacon->loadForCP60();
    markerBeacon->setWindow(window);
    markerBeacon->setVisible(true);
    markerBeacon->setSize(50 * uniformScale, 50 * uniformScale);

    scaleButtons();
    // These are the sizes of the label cells in the texture, 64 x 24 and 24 x 74, scaled per axis.
    hLabelSize = {64 * scaleX, 24 * scaleY};
    vLabelSize = {24 * scaleX, 74 * scaleY};
}

bool CenterPedestal60::load() {
    std::string lastPage;
    std::string bezelText;
    std::string dayText;
    {
        const auto held = layoutDocument.lock();
        // Read under the same lock as the values, so the generation belongs to the layout they
        // came from; saveConfig passes it on when it writes back.
        layoutGeneration = layoutDocument.generation();
        lastPage = layoutDocument.getValue(name, "lastpage");
        bezelText = layoutDocument.getValue(name, "bezel");
        dayText = layoutDocument.getValue(name, "day");
    }
    // A missing entry gives page 1, while text that is not a number gives 0 through atoi.
    savedPage = lastPage == missingText ? 1 : static_cast<std::int8_t>(std::atoi(lastPage.c_str()));
    chosenPage = savedPage;
    // Loading starts on the flight page whatever was saved; draw applies savedPage afterwards,
    // once there is full power.
    page = 1;
    caged = true;
    // This option and altitudeFromPosition are not written by saveConfig, so every load, including
    // the one when full power returns, puts their defaults back.
    repeatLeftMfd = true;
    millibars = !getFalconCfgSwitch("g_bCalibrationHg");
    altitudeFromPosition = false;
    bezel = bezelText == "true";
    mapLoaded = false;
    fullPowerDone = false;
    day = dayText != "false";
    peakG = 1;
    // Keeps saveConfig from writing until the load is complete; if the base load fails it stays
    // false and nothing is saved.
    loadedOnce = false;

    if (!Gauge::load()) {
        return false;
    }
    // placeOsbFrame indexes buttons 0..25 without a check, so the regions have to exist before it
    // runs.
    ensureButtons(regionCount);
    {
        const auto held = layoutDocument.lock();
        const tinyxml2::XMLElement* section = firstChildElement(&layoutDocument, name);
        if (firstChildElement(section, "savedConfig")) {
            // Without a savedConfig element the display stays caged; with one, any text but "true"
            // uncages it.
            caged = getChildText(firstChildElement(section, "savedConfig"), "caged") == "true";
        }
    }
    for (const DisplayPicture& picture : displayPictures) {
        registerDisplayPicture(picture);
    }
    const sf::Vector2f at = origin();
    if (bezel) {
        bezelSprite.setTexture(loadGaugePicture("CP60_BEZEL", "gauges/cp60/cp60bezel.png"), true);
        bezelSprite.setScale(scaleX, scaleY);
        // The bezel reaches 45 units left of the display and 54 above it, the same margins
        // placeOsbFrame uses for the buttons.
        bezelSprite.setPosition(at.x - 45 * scaleX, at.y - 54 * scaleY);
    }
    markerBeacon->setPosition(at.x + shape.getSize().x - 110 * scaleX, at.y + 640 * scaleY);

    tacmap.reset();
    // Options still held only by the old map are lost here, so a caller reloading a running
    // display saves first, as draw does.
    currentPage.reset();
    buildPage();
    placeOsbFrame();
    loadedOnce = true;
    return true;
}

// With a bezel each region grows inwards by the margin and keeps its outer edge; without one, each
// is set flush against its side of the display.
void CenterPedestal60::placeOsbFrame() {
    const sf::Vector2f size = shape.getSize();
    const int marginX = static_cast<int>(45 * scaleX);
    const int marginY = static_cast<int>(54 * scaleY);
    for (std::size_t i = 0; i < osbCount; ++i) {
        GaugeButton& osb = buttons[i];
        if (bezel) {
            if (i <= 4) {
                osb.h += marginY;
            } else if (i <= 12) {
                // Moving left and widening by the same amount leaves the right edge in place: at
                // scale 1, x 528 and width 45 become x 483 and width 90, which now covers the
                // label at 504.
                osb.x -= marginX;
                osb.w += marginX;
            } else if (i <= 17) {
                osb.y -= marginY;
                osb.h += marginY;
            } else {
                osb.w += marginX;
            }
        } else if (i <= 4) {
            osb.y = 0;
        } else if (i <= 12) {
            // Button 5's width serves the whole column, so all eight buttons share one x: 528 - 24
            // = 504 at design size with a width of 24.
            osb.x = static_cast<int>(size.x - static_cast<float>(buttons[5].w));
        } else if (i <= 17) {
            osb.y = static_cast<int>(size.y - static_cast<float>(buttons[13].h));
        } else {
            osb.x = 0;
        }
    }
    const sf::Vector2f at = origin();
    labelAnchors.clear();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool anchored = i < regionCount;
        labelAnchors.push_back(anchored ? designPoint(anchorX[i], anchorY[i]) : at);
    }
    // The button positions set above count from the display's own corner (x 0 is its left edge),
    // while the label anchors already include the origin, so this step comes last.
    offsetButtons();
}

void CenterPedestal60::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    drawFilledRect(*target, origin(), shape.getSize(), sf::Color::Black);

    if (unpowered()) {
        powered = false;
        mapLoaded = false;
        fullPowerDone = false;
    } else if (!fullPower()) {
        powered = true;
        // full power coming back after this reloads and restores the saved page, as after no power
        mapLoaded = false;
        fullPowerDone = false;
        if (!halfPowerDone) {
            // the forced page drops the map: what was set on the page left behind is kept first
            if (page != flightPage) {
                saveConfig();
            }
            selectPage(flightPage, false);
            // Set after selectPage, which clears it. A page command on emergency power clears it
            // too, so the next frame forces the flight page again: from 1, CP60_PAGE_NEXT shows 2
            // until then, but chosenPage keeps the 2.
            halfPowerDone = true;
        }
        if (page == flightPage && currentPage) {
            currentPage->draw(*this, *target);
        }
        drawOsbMenu(*target);
        if (bezel) {
            target->draw(bezelSprite);
        }
        return;
    } else {
        powered = true;
        // Without a map this stays false and the block is entered each frame; fullPowerDone limits
        // the reload to once. A map load that returns false is tried again in the next frame.
        if (!mapLoaded) {
            if (!fullPowerDone) {
                // the reload reads every option from the layout: what was changed since the last save goes
                // there first
                saveConfig();
                load();
                selectPage(savedPage, false);
                // Set only now because load clears it. load also leaves page at 1, hence the
                // selectPage before this, which has nothing to do when savedPage is 1.
                fullPowerDone = true;
            }
            if (tacmap) {
                mapLoaded = tacmap->load();
            }
        }
    }

    if (tacmap) {
        tacmap->update();
    }
    // Ends the notice as soon as the map is gone or has finished reloading.
    showLoading = showLoading && tacmap && tacmap->isReloading();
    if (powered && showLoading) {
        // the map picture decodes on its own thread; the button's press is answered at once
        TextRenderer& text = TextRenderer::instance();
        text.setStyle(1, 24 * scaleY, sf::Color::White);
        text.drawInBox(*target, "LOADING", origin(), shape.getSize());
    } else if (powered && currentPage) {
        currentPage->draw(*this, *target);
    }
    // Runs after the page's draw because a click here may call selectPage, which destroys the page
    // object; the labels also have to lie on top of the page.
    drawOsbMenu(*target);
    if (bezel) {
        target->draw(bezelSprite);
    }
    for (std::size_t i = osbCount; i < std::min(buttons.size(), regionCount); ++i) {
        buttons[i].sendOnClick(window, 0);
    }
}

// Choosing the page already shown returns at once, leaving chosenPage and the layout untouched.
// The range is left to the callers.
void CenterPedestal60::selectPage(int newPage, bool save) {
    if (newPage == page) {
        return;
    }
    page = static_cast<std::int8_t>(newPage);
    if (save) {
        chosenPage = page;
        // Has to precede the resets below: the old map still holds its options, and the next
        // buildMapPage reads them back from the layout.
        saveConfig();
    }
    halfPowerDone = false;
    tacmap.reset();
    currentPage.reset();
    buildPage();
}

void CenterPedestal60::buildPage() {
    // The map is made before the page object, so that the page's build can reach it through
    // getMap.
    if (page == mapPage) {
        buildMapPage();
    }
    currentPage = createPedestalPage(page);
    if (currentPage) {
        currentPage->build(*this);
    }
}

void CenterPedestal60::buildMapPage() {
    tacmap = std::make_unique<TACMAP>(shape.getSize(), origin());
    // These are defaults; loadOptions runs after them so that saved options can replace them.
    tacmap->mapNorthUp = true;
    tacmap->mapShowPPT = true;
    tacmap->mapColour = true;
    tacmap->mapShow = true;
    tacmap->mapShowLines = true;
    tacmap->mapShowBE = true;
    tacmap->mapShowStpt = true;
    tacmap->mapInvert = false;
    tacmap->navOverlay = false;
    tacmap->mapZoom = 0;
    // a copy, so that the map loads its pictures (and may report a missing one) without the layout's lock
    tinyxml2::XMLDocument saved;
    {
        const auto held = layoutDocument.lock();
        const tinyxml2::XMLElement* config =
            firstChildElement(firstChildElement(&layoutDocument, name), "savedConfig");
        if (config) {
            saved.InsertEndChild(config->DeepClone(&saved));
        }
    }
    tacmap->loadOptions(saved.FirstChildElement());
    // Comes after loadOptions because the display's day flag, not the saved map options, decides
    // the inversion.
    tacmap->setInvert(!day);
}

void CenterPedestal60::saveConfig() {
    // Before a load the members hold only their defaults, which would overwrite the user's
    // settings in the layout.
    if (!loadedOnce) {
        return;
    }
    saveLayoutSection(layoutGeneration, name, [this](tinyxml2::XMLElement& section) {
        tinyxml2::XMLElement* config = firstChildElement(&section, "savedConfig");
        if (!config) {
            config = layoutDocument.newElement("savedConfig");
            appendChild(layoutDocument, &section, config);
        }
        setChildValue(layoutDocument, config, "caged", boolText(caged));
        // On other pages there is no map, and its options in savedConfig stay as last written.
        if (tacmap) {
            tacmap->setInvert(!day);
            tacmap->saveOptions(config);
        }
        if (getChildText(&section, "savelastpage") == "true") {
            // Writes chosenPage rather than page, so a flight page forced by emergency power does
            // not replace the pilot's choice.
            setLayoutValue(name, "lastpage", std::to_string(chosenPage));
        }
        setLayoutValue(name, "day", boolText(day));
    });
}

void CenterPedestal60::pageNext() {
    selectPage(page + 1 > pageCount - 1 ? 0 : page + 1, true);
}

void CenterPedestal60::pagePrevious() {
    selectPage(page - 1 < 0 ? pageCount - 1 : page - 1, true);
}

// Commands count from 1 and regions from 0, so number 10 acts as region 9. Numbers 20 and 23 reach
// map options that have no label on the screen.
void CenterPedestal60::osbCommand(int number) {
    const bool onMap = page == mapPage && tacmap;
    switch (number) {
    case 3:
        if (page == flightPage) {
            caged = !caged;
        }
        break;
    case 8:
        if (onMap) {
            tacmap->toggleOption(1);
        }
        break;
    case 9:
        if (onMap) {
            tacmap->toggleOption(0);
        }
        break;
    case 10:
        pressOsb(9);
        break;
    case 11:
        pressOsb(10);
        break;
    case 12:
        pressOsb(11);
        break;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        // Gives the same pages as pageOfOsb: 14 selects page 4 and 18 selects page 0.
        selectPage(18 - number, true);
        break;
    case 20:
        if (onMap) {
            tacmap->toggleOption(5);
        }
        break;
    case 21:
        if (onMap) {
            tacmap->toggleOption(4);
        }
        break;
    case 22:
        if (onMap) {
            tacmap->toggleOption(2);
        }
        break;
    case 23:
        if (onMap) {
            tacmap->toggleOption(8);
        }
        break;
    // the commands' zoom runs opposite to the buttons beside them: CP60_OSB25 widens, CP60_OSB26 narrows
    case 25:
        if (onMap) {
            tacmap->zoomOut();
        }
        break;
    case 26:
        if (onMap) {
            tacmap->zoomIn();
        }
        break;
    default:
        break;
    }
}

void CenterPedestal60::pressOsb(int index) {
    const bool onMap = page == mapPage && tacmap;
    if (index == 9 && onMap) {
        // From 1 a press gives 2 and a second one 0; the same callback is sent either way.
        tacmap->navSource = tacmap->navSource == 2 ? 0 : 2;
        sendGaugeCallback("SimHSINav");
    } else if (index == 10 && onMap) {
        if (tacmap->navSource == 1) {
            tacmap->navSource = 0;
            sendGaugeCallback("SimHSINav");
        } else {
            tacmap->navSource = 1;
            sendGaugeCallback("SimHSITcn");
        }
    } else if (index == 11 && page >= 0 && page <= mapPage) {
        // Pages 3 and 4 ignore this button. The new value reaches the layout with the next
        // saveConfig.
        day = !day;
        if (onMap) {
            tacmap->setInvert(!day);
        }
    }
}

void CenterPedestal60::drawLabel(DrawQueue& queue, sf::RectangleShape& label, std::size_t region,
                                 sf::IntRect cell, bool blackOutline) const {
    label.setTextureRect(cell);
    label.setOutlineColor(blackOutline ? sf::Color::Black : labelGrey);
    label.setPosition(labelAnchors[region]);
    queue.add(label);
}

bool CenterPedestal60::osbPressed(std::size_t region) {
    return buttons[region].isNewPress(window, 0);
}

// Labels are queued before their buttons are tested, so a toggled option shows its new label in
// the next frame.
void CenterPedestal60::drawOsbMenu(KIVOWindow& target) {
    labels.begin(target);
    drawOsbLabels(labels);
    labels.flush();
}

void CenterPedestal60::drawOsbLabels(DrawQueue& queue) {
    // The region lookups in drawLabel and osbPressed are unchecked and rely on this size test.
    if (!powered || buttons.size() < regionCount) {
        return;
    }
    sf::RectangleShape label(hLabelSize);
    label.setTexture(&getTexture("CP60_LABELS"));
    label.setOutlineThickness(1);
    const auto pageLabel = [&](int shown, std::size_t region) {
        // The first two cells are swapped in the texture: pages 0, 1, 2, 3, 4 take left edges 64,
        // 0, 128, 192, 256. The shown page uses the row at 24 and a black outline.
        const int cellLeft = shown == 0 ? 64 : shown == 1 ? 0 : shown * 64;
        drawLabel(queue, label, region, {cellLeft, page == shown ? 24 : 0, 64, 24}, page == shown);
    };

    pageLabel(1, 16);
    // On emergency power only the flight page's label appears, and no button is tested.
    if (!fullPower()) {
        return;
    }
    pageLabel(0, 17);
    pageLabel(2, 15);
    pageLabel(3, 14);
    pageLabel(4, 13);
    for (std::size_t region = 17; region >= 13; --region) {
        if (osbPressed(region)) {
            selectPage(pageOfOsb[region - 13], true);
        }
    }

    // page and tacmap are read afresh here, since a press in the loop above may have replaced
    // both.
    if (page == 0) {
        label.setSize(vLabelSize);
        drawLabel(queue, label, 23, sideCell(264, repeatLeftMfd), false);
        if (osbPressed(23)) {
            repeatLeftMfd = !repeatLeftMfd;
        }
        drawLabel(queue, label, 10, sideCell(288, altitudeFromPosition), false);
        if (osbPressed(10)) {
            altitudeFromPosition = !altitudeFromPosition;
        }
        drawLabel(queue, label, 11, sideCell(240, !day), false);
        if (osbPressed(11)) {
            pressOsb(11);
        }
        drawHsiModeLabel(queue, label);
    } else if (page == flightPage) {
        drawLabel(queue, label, 2, {320, caged ? 0 : 24, 64, 24}, false);
        if (osbPressed(2)) {
            caged = !caged;
        }
        label.setSize(vLabelSize);
        drawLabel(queue, label, 11, sideCell(240, !day), false);
        if (osbPressed(11)) {
            // No map exists on this page, so flipping the flag does all that pressOsb(11) would.
            day = !day;
        }
        drawHsiModeLabel(queue, label);
    } else if (page == mapPage && tacmap) {
        label.setSize(vLabelSize);
        drawMapLabels(queue, label);
    }
}

// Expects the caller to have set the label to vLabelSize already.
void CenterPedestal60::drawHsiModeLabel(DrawQueue& queue, sf::RectangleShape& label) {
    drawLabel(queue, label, 19, sideCell(312, true), false);
    // held, it steps the HSI mode again at the regions' repeat pace
    buttons[19].sendCommandOnClick(window, 0, "SimStepHSIMode");
}

// The caller has checked tacmap, and none of the actions below changes the page, so it stays valid
// throughout.
void CenterPedestal60::drawMapLabels(DrawQueue& queue, sf::RectangleShape& label) {
    drawLabel(queue, label, 25, sideCell(0, true), false);
    if (osbPressed(25)) {
        tacmap->zoomOut();
    }
    drawLabel(queue, label, 24, sideCell(24, true), false);
    if (osbPressed(24)) {
        tacmap->zoomIn();
    }
    const sf::Vector2f rangeBox(24 * scaleX, 37 * scaleY);
    // In design units the box spans y 86 to 123, directly above region 24's label, and covers the
    // end of region 25's label (34 to 108); it has to be queued after that one.
    drawFilledRect(queue, labelAnchors[24] - sf::Vector2f(0, rangeBox.y), rangeBox, sf::Color::Black);
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(0, 16 * uniformScale, labelGrey);
    text.drawAt(queue, std::to_string(tacmap->rangeForZoom()),
                labelAnchors[24] + sf::Vector2f(0, -20 * scaleY));

    drawLabel(queue, label, 21, sideCell(72, tacmap->mapNorthUp), false);
    if (osbPressed(21)) {
        tacmap->toggleOption(2);
    }
    if (tacmap->mapShow) {
        drawLabel(queue, label, 20, sideCell(96, tacmap->mapColour), false);
        if (osbPressed(20)) {
            // The page of this frame is already drawn, so the notice appears in the next one, if
            // the map is still reloading.
            showLoading = true;
            tacmap->toggleOption(4);
        }
    }
    // The cell choice is reversed here and for region 8: a shown item takes the lower cell and a
    // black outline, a hidden one the upper cell and grey.
    drawLabel(queue, label, 7, sideCell(144, !tacmap->mapShowBE), tacmap->mapShowBE);
    if (osbPressed(7)) {
        tacmap->toggleOption(1);
    }
    drawLabel(queue, label, 8, sideCell(168, !tacmap->mapShowPPT), tacmap->mapShowPPT);
    if (osbPressed(8)) {
        tacmap->toggleOption(0);
    }
    // Only the labels and clicks depend on the overlay; commands 10 and 11 change navSource
    // without it.
    if (tacmap->navOverlay) {
        drawLabel(queue, label, 9, sideCell(192, tacmap->navSource == 0), false);
        if (osbPressed(9)) {
            pressOsb(9);
        }
        drawLabel(queue, label, 10, sideCell(216, tacmap->navSource == 1), false);
        if (osbPressed(10)) {
            pressOsb(10);
        }
    }
    if (tacmap->mapShow && !tacmap->mapColour) {
        drawLabel(queue, label, 11, sideCell(240, !day), false);
        if (osbPressed(11)) {
            pressOsb(11);
        }
    }
}

sf::Vector2f CenterPedestal60::designPoint(float x, float y) const {
    // With scale 0.5 and origin (100, 50), the point (504, 34) lands at (352, 67).
    return origin() + sf::Vector2f(x * scaleX, y * scaleY);
}

sf::Vector2f CenterPedestal60::labelAnchor(std::size_t region) const {
    // Falls back to the origin for an unknown region, and for every region before load has filled
    // the anchors.
    return region < labelAnchors.size() ? labelAnchors[region] : origin();
}

float CenterPedestal60::recordLoadFactor(float g) {
    // The peak starts at 1, so 0.5 returns 1; 4.2 then raises it, and a later 3 still returns 4.2.
    // The reload at full power resets it.
    if (g > peakG) {
        peakG = g;
    }
    return peakG;
}
