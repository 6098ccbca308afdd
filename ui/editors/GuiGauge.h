#pragma once

#include "runtime/GaugeDefinition.h"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <QObject>

#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QWidget;

// What the layout editor draws for one gauge on one display window: its placement as the layout holds it, the
// picture that stands for it, and what the placeholders of pictureless forms need.
struct GaugePreview {
    std::string window;
    bool visible = false;
    sf::Vector2f size;
    sf::Vector2f position;
    sf::Texture image;
    // in the unit of the layout's angle key; the base editor never draws with it
    float angle = 0;
    // the layout's type is "digital"
    bool digital = false;
    // 999: not ordered yet
    int zIndex = 999;
    // digital placeholder: 0 a box, 1 an arc
    int shape = 0;
    // 0 no background; 1 the colour under the picture; 2 the colour alone
    int backMode = 0;
    sf::Color backColor = sf::Color::Black;
    std::string digitalText;
    sf::Vector2f bezelOffset;
};

// The gauge property editor of one entry of the gauge-editor list: its row on the Gauges sub-tab, the checks
// and writes of its layout section, and its preview for the overlay editor and the mask maker. The base class
// is itself the editor of every gauge that needs nothing beyond the common row. GUI thread only.
class GuiGauge {
public:
    // Loads gauges/<gauge id>.xml; a definition that does not load is logged and the editor lives on without.
    GuiGauge(std::string name, std::string section);
    virtual ~GuiGauge();
    GuiGauge(const GuiGauge&) = delete;
    GuiGauge& operator=(const GuiGauge&) = delete;

    // Adds the gauge's row to panel with its first line at y; the y at which the next row may start.
    virtual int buildEditor(QWidget* panel, int y);
    // Writes the row into the gauge's layout section, or deletes the section when the gauge is unchecked.
    // True when the section now carries the row's values; false when it is gone or a value was refused (said
    // in a message box, with the section left as it was).
    virtual bool save();
    // The row's two states: in the layout (enabled, blue, default values) and out of it (dimmed, red).
    virtual void enable();
    virtual void disable();

    // Builds the preview when the gauge lies on that window; false, with any preview kept, when not.
    virtual bool loadPreview(std::string windowName);
    virtual void releasePreview();
    // Draws the visible preview of that window; withLabel adds the display name.
    virtual void drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel);
    // The selection frame with the position and size texts.
    virtual void drawSelection(sf::RenderTarget& target, std::string windowName);
    // Whether pointer, in the window's own pixels, lies over the preview of that window, edges included.
    virtual bool hitTest(sf::Vector2i pointer, std::string windowName);
    // The preview's geometry; they need a preview.
    virtual sf::Vector2f getPosition();
    virtual sf::Vector2f getSize();
    virtual void setPosition(float x, float y);
    virtual void setSize(float width, float height);
    virtual bool isVisible();
    virtual void setVisible(bool visible);
    // Writes the preview's placement back into the section; false when there is no preview of that window
    // or no section.
    virtual bool storePreview(std::string windowName);
    virtual bool canRotate();
    virtual void setAngle(float angle);
    virtual float getAngle();
    // 999 without a preview.
    virtual int getZIndex();
    virtual void setZIndex(int z);
    // The user picked another type: the size boxes take its default size.
    virtual void typeChanged(std::string typeName);

    // The gauge id of this editor: its layout section and definition file name.
    std::string getGaugeId() const;
    // The gauge id of a display name; names without an entry of their own are their own id.
    static std::string gaugeIdOf(const std::string& displayName);
    // The gauge's picture for the editor; empty when it has none or it does not load.
    sf::Texture getEditorPicture();
    // The arc placeholder of digital gauges, in a square of width at position (its top-left corner).
    void drawArcPlaceholder(sf::RenderTarget& target, float width, sf::Vector2f position);

    const std::string& getName() const { return name; }
    const std::string& getSection() const { return section; }
    bool hasPreview() const { return preview != nullptr; }

    // The row's check box handlers.
    void onGaugeCheckToggled(bool checked);
    void onTypeSelected(const std::string& typeName);

protected:
    // Number boxes of the rows: the layout's text when the box's input rule accepts it, else empty.
    static void setFloatBox(QLineEdit* box, const std::string& text);
    static void setSignedBox(QLineEdit* box, const std::string& text);

    // The type element the layout's type of the gauge picks, or typeName; null when the definition lacks it.
    const tinyxml2::XMLElement* layoutType(const std::string& typeName = "") const;
    // The default size of type, or of its split part while the layout splits the gauge; none when missing.
    std::optional<sf::Vector2i> defaultSizeOf(const tinyxml2::XMLElement* type) const;

    std::string name;
    std::string section;
    GaugeDefinition definition;
    std::unique_ptr<GaugePreview> preview;
    sf::Texture bezel;
    // The context of the row's signal connections, which end with the editor.
    QObject signalContext;
};

// Orders editors from the largest z-order to the smallest, so that a smaller one is drawn last, on top.
bool zIndexGreater(GuiGauge* a, GuiGauge* b);

// Lets the configuration UI build editors from the gauge-editor list: every class that exists; entries of
// other classes make none. Calling it again changes nothing.
void registerGuiGauges();
