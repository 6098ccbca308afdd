#pragma once

#include "foundation/ConfigDocument.h"
#include "runtime/GaugeButton.h"

#include <SFML/Graphics/Rect.hpp>

#include <optional>
#include <string>
#include <vector>

// The largest coordinate, width or height a definition may give a region or a bezel offset, in design units.
inline constexpr int maxDefinitionCoordinate = 100000;

// The frame picture drawn around a texture display, and where the display area lies inside it.
struct GaugeBezel {
    std::string picture;
    sf::Vector2i pos;
};

// Where a type's editor picture lies: a file relative to the program folder and the part of it that shows the
// gauge, none for the whole picture.
struct GaugeEditorPicture {
    std::string path;
    std::optional<sf::IntRect> coords;
};

// A gauge definition file <programFolder>/gauges/<NAME>.xml: the gauge's types with their clickable regions,
// editor pictures, default sizes, bezels and split parts. Only read.
class GaugeDefinition {
public:
    // Loads the definition of gaugeName; false when it is missing or does not parse.
    bool load(const std::string& gaugeName);
    // Loads a definition file by its path for the gauge gaugeName.
    bool loadFile(const std::string& path, const std::string& gaugeName);
    // Whether the last load succeeded.
    bool loaded() const { return document.loaded(); }
    // The name attributes of every type in file order ("" for a type without one); empty without `Gauge`.
    std::vector<std::string> typeNames() const;
    // The type element for typeName (empty: the gauge's layout type); null when none matches.
    const tinyxml2::XMLElement* findType(const std::string& typeName = "") const;
    // The clickable regions of type in file order. "full" takes fullRect and ends the list; a region whose
    // text is not four numbers, or whose numbers are out of range, is left out and logged.
    std::vector<GaugeButton> readButtons(const tinyxml2::XMLElement* type, sf::IntRect fullRect) const;
    // The bezel of type; none when type is null or has no bezel. A missing or malformed pos gives (0, 0).
    std::optional<GaugeBezel> readBezel(const tinyxml2::XMLElement* type) const;
    // The split part of type, whose picture and default size replace the type's own while the layout cuts
    // the gauge into pieces; null when type is null or has none.
    const tinyxml2::XMLElement* splitPart(const tinyxml2::XMLElement* type) const;
    // The editor picture of type (or of its split part); none when type is null or has no uiimage. Coords
    // that are not four numbers with a size above 0 give the whole picture, and are logged.
    std::optional<GaugeEditorPicture> readEditorPicture(const tinyxml2::XMLElement* type) const;
    // The design size of type ("width,height", both above 0); none when it is missing or malformed.
    std::optional<sf::Vector2i> readDefaultSize(const tinyxml2::XMLElement* type) const;

private:
    ConfigDocument document;
    std::string gaugeName;
};

// The type element of a definition document: the first `type` child of `Gauge` and its following siblings,
// the first whose name equals typeName (empty: the layout's `type` of gaugeName; "NULL" and "analog" read as
// "default", or "ge" for "ELEC"). Null when the document has no `Gauge` or no type matches.
const tinyxml2::XMLElement* findGaugeTypeElement(const tinyxml2::XMLDocument& definition,
                                                 const std::string& gaugeName, const std::string& typeName);
