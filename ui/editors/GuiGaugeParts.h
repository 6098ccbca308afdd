#pragma once

#include "ui/editors/GuiGauge.h"

#include <SFML/Graphics/Rect.hpp>

#include <string>
#include <vector>

// The editor of a gauge made of parts that the overlay editor places one at a time: a second dial, a second
// lamp, the lamps of a split panel. It keeps the parts' positions in window pixels (the reference of every
// gauge's posx and posy, never offsets from the gauge), selects the part under the pointer in hitTest, and
// lets getPosition, setPosition and drawSelection act on the selected part, so the overlay editor moves one
// part without knowing of parts. Every part has the preview's size.
class GuiGaugeParts : public GuiGauge {
public:
    // How the pointer picks a part.
    enum class Parts {
        // no parts: the gauge is one piece
        None,
        // the gauge itself is the first part and is tested before the others
        GaugeFirst,
        // the parts alone; with none under the pointer nothing is selected
        Only,
    };

    bool hitTest(sf::Vector2i pointer, std::string windowName) override;
    sf::Vector2f getPosition() override;
    void setPosition(float x, float y) override;
    void drawSelection(sf::RenderTarget& target, std::string windowName) override;

    const std::vector<sf::Vector2f>& partPositions() const { return parts; }
    // The index of the selected part; -1 for the gauge itself or for none.
    int selectedPart() const { return selected; }

    // Whether pointer lies in the rectangle of size at corner, edges included.
    static bool contains(sf::Vector2f corner, sf::Vector2f size, sf::Vector2f pointer);

protected:
    GuiGaugeParts(std::string name, std::string section);

    // A new set of parts, none selected.
    void setParts(Parts kind, std::vector<sf::Vector2f> positions);
    // The preview's size at place, textured with cell of picture (the whole picture without a cell), labelled
    // with the display name when withLabel.
    void drawPart(sf::RenderTarget& target, const sf::Texture& picture, const sf::IntRect* cell,
                  sf::Vector2f place, bool withLabel, const std::string& label);
    // The display name's label of a part: red, centred in the part, without an outline.
    void drawLabel(sf::RenderTarget& target, sf::Vector2f place, const std::string& label);
    // The split part's picture file of the layout's type loaded whole, so that its lamp cells can be cut as
    // the display client cuts them; empty when the definition names none or it does not load.
    sf::Texture loadSplitAtlas(bool splitPart);
    // Writes each part's position, truncated, into the posx and posy attributes of the section's child
    // elements[i], creating the element when it is missing, so a part moved in the overlay is kept.
    void storePartPlaces(const std::string& sectionName, const std::vector<std::string>& elements) const;

    // Each named box must hold text; the first empty one is reported with its message, focused, and the
    // result is false. Nothing is written: a refused save leaves the section as it was.
    struct RequiredBox {
        std::string box;
        const char* message;
    };
    static bool checkBoxes(const std::vector<RequiredBox>& boxes);

    // One lamp of a panel that may be split: its layout element and its two position boxes.
    struct SplitRow {
        std::string element;
        std::string boxX;
        std::string boxY;
    };
    // The save of a panel shown whole or split into rows: while split, every row's boxes are checked before
    // anything is written; then the base row, "split", and each row's element with the boxes' texts as typed.
    bool saveSplit(const std::vector<SplitRow>& rows);
    // The size boxes take the default size of the layout's type, or of its split part; a definition without
    // either, or without a readable size, leaves them as they are.
    void setDefaultSize(bool splitPart);
    // Whether the check box of that name exists and is ticked.
    static bool ticked(const std::string& name);

    Parts kind = Parts::None;
    std::vector<sf::Vector2f> parts;
    int selected = -1;
    // the picture whose cells the parts show, for the editors that cut lamps from an atlas
    sf::Texture atlas;
};
