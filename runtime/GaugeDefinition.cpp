/*
 * Turns a gauge's XML file into regions, sizes and pictures that the runtime can use. A caller
 * loads the file, picks a type element with findType and hands that element to the read methods,
 * which accept null and then give an empty result. Coordinates pass through one bounded parser, so
 * malformed or oversized numbers are refused before they reach a rectangle. The elements handed
 * out belong to the loaded document and must not be used after it is reloaded or destroyed.
 */
#include "runtime/GaugeDefinition.h"

#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"

#include <cerrno>
#include <cstdlib>

namespace {

// An integer as atoi reads it (leading number, 0 for none), refused when outside the definition's range.
bool readCoordinate(const std::string& text, int& value) {
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
    // refuse a good number. Trailing text is ignored: "12abc" reads 12.
    errno = 0;
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || number < -maxDefinitionCoordinate || number > maxDefinitionCoordinate) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// The first count comma-separated integers of text; false when there are fewer or one is out of range.
bool readCoordinates(const std::string& text, std::size_t count, int* values) {
    const std::vector<std::string> fields = split(text, ',');
    // Surplus fields are ignored, so "1,2,3,4,5" passes as four coordinates.
    if (fields.size() < count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!readCoordinate(fields[i], values[i])) {
            // Values before the bad field are already written, so callers may use the array only
            // after a true result.
            return false;
        }
    }
    return true;
}

} // namespace

bool GaugeDefinition::load(const std::string& name) {
    return loadFile(programPath("/gauges/" + name + ".xml"), name);
}

bool GaugeDefinition::loadFile(const std::string& path, const std::string& name) {
    // Stored whether or not the file loads, since findType looks up the layout type by it and the
    // log messages quote it.
    gaugeName = name;
    return document.load(path);
}

const tinyxml2::XMLElement* GaugeDefinition::findType(const std::string& typeName) const {
    if (!document.loaded()) {
        return nullptr;
    }
    return findGaugeTypeElement(document, gaugeName, typeName);
}

std::vector<std::string> GaugeDefinition::typeNames() const {
    std::vector<std::string> names;
    if (!document.loaded()) {
        return names;
    }
    const tinyxml2::XMLElement* gauge = firstChildElement(&document, "Gauge");
    // Only the first element is looked up as "type"; the walk then takes each following sibling
    // element whatever its tag.
    for (const tinyxml2::XMLElement* type = firstChildElement(gauge, "type"); type;
         type = type->NextSiblingElement()) {
        names.push_back(getAttribute(type, "name"));
    }
    return names;
}

const tinyxml2::XMLElement* GaugeDefinition::splitPart(const tinyxml2::XMLElement* type) const {
    return firstChildElement(type, "split");
}

std::optional<GaugeEditorPicture> GaugeDefinition::readEditorPicture(const tinyxml2::XMLElement* type) const {
    const tinyxml2::XMLElement* picture = firstChildElement(type, "uiimage");
    if (!picture) {
        return std::nullopt;
    }
    GaugeEditorPicture result;
    result.path = elementText(picture);
    const std::string coords = getAttribute(picture, "coords");
    int values[4];
    // Coords left empty mean the whole picture and are not logged; only text that is present but
    // unusable is.
    if (coords.empty()) {
        return result;
    }
    // The position may be negative, but the size must be above 0: "0,0,64,0" falls back to the
    // whole picture.
    if (readCoordinates(coords, 4, values) && values[2] > 0 && values[3] > 0) {
        result.coords = sf::IntRect(values[0], values[1], values[2], values[3]);
    } else {
        writeLog(LogGeneral, gaugeName + " xml file: uiimage coords \"" + coords +
                                 "\" are not four coordinates in range; the whole picture used.");
    }
    return result;
}

std::vector<GaugeButton> GaugeDefinition::readButtons(const tinyxml2::XMLElement* type,
                                                      sf::IntRect fullRect) const {
    std::vector<GaugeButton> buttons;
    const tinyxml2::XMLElement* list = firstChildElement(type, "buttons");
    // Counts elements from 0 in file order, including those left out, so the log points at the
    // place in the file. The returned list has no gaps and its numbering can differ.
    int index = 0;
    for (const tinyxml2::XMLElement* element = firstChildElement(list, "button"); element;
         element = element->NextSiblingElement(), ++index) {
        GaugeButton button;
        button.name = getAttribute(element, "name");
        // Only the exact text "true" disables a region. A disabled one still enters the list and
        // keeps its number.
        button.enabled = getAttribute(element, "disabled") != "true";
        const std::string text = elementText(element);
        if (text == "full") {
            // The rectangle is copied without the coordinate limit, which applies only to numbers
            // read from the file.
            button.x = fullRect.left;
            button.y = fullRect.top;
            button.w = fullRect.width;
            button.h = fullRect.height;
            buttons.push_back(button);
            break;
        }
        int values[4];
        if (!readCoordinates(text, 4, values)) {
            writeLog(LogGeneral, gaugeName + " xml file: region " + std::to_string(index) + " \"" + text +
                                     "\" is not four coordinates in range; left out.");
            continue;
        }
        button.x = values[0];
        button.y = values[1];
        button.w = values[2];
        button.h = values[3];
        buttons.push_back(button);
    }
    return buttons;
}

std::optional<GaugeBezel> GaugeDefinition::readBezel(const tinyxml2::XMLElement* type) const {
    const tinyxml2::XMLElement* bezel = firstChildElement(type, "bezel");
    if (!bezel) {
        return std::nullopt;
    }
    GaugeBezel result;
    result.picture = elementText(bezel);
    int values[2] = {0, 0};
    // A bad pos costs only the offset: the bezel is still returned with its picture, and pos keeps
    // its initial (0, 0).
    if (readCoordinates(getAttribute(bezel, "pos"), 2, values)) {
        result.pos = {values[0], values[1]};
    } else {
        writeLog(LogGeneral, gaugeName + " xml file: bezel pos \"" + getAttribute(bezel, "pos") +
                                 "\" is not two coordinates in range; (0, 0) used.");
    }
    return result;
}

std::optional<sf::Vector2i> GaugeDefinition::readDefaultSize(const tinyxml2::XMLElement* type) const {
    int values[2] = {0, 0};
    // The null test comes first so that no child is looked up on a missing type. A size such as
    // "200,0" counts as none, which spares callers a zero dimension.
    if (!type || !readCoordinates(getChildText(type, "defaultsize"), 2, values) || values[0] <= 0 ||
        values[1] <= 0) {
        return std::nullopt;
    }
    return sf::Vector2i(values[0], values[1]);
}

const tinyxml2::XMLElement* findGaugeTypeElement(const tinyxml2::XMLDocument& definition,
                                                 const std::string& gaugeName, const std::string& typeName) {
    // A given typeName wins over the layout. The replacement below applies to both sources, so
    // asking for "analog" outright finds "default" as well, or "ge" for "ELEC".
    std::string wanted = typeName.empty() ? layoutDocument.getValue(gaugeName, "type") : typeName;
    if (wanted == missingText || wanted == "analog") {
        wanted = gaugeName == "ELEC" ? "ge" : "default";
    }
    const tinyxml2::XMLElement* gauge = firstChildElement(&definition, "Gauge");
    for (const tinyxml2::XMLElement* type = firstChildElement(gauge, "type"); type;
         type = type->NextSiblingElement()) {
        // The match is exact and case-sensitive, and the first of several types with the same name
        // wins.
        if (getAttribute(type, "name") == wanted) {
            return type;
        }
    }
    return nullptr;
}
