#pragma once

#include "runtime/Gauge.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

#include <initializer_list>
#include <string>

// One engine atlas: the texture key it is registered under and its file below the program folder.
struct EnginePicture {
    const char* key;
    const char* file;
};

// What the round engine instruments share (oil, nozzle, RPM, FTIT, hydraulic, cabin pressure, EPU fuel): a
// face cut from an engine atlas with a needle and its shadow turned over it, or the "digital" ring dial. The
// design size is 250 x 250; the needle picture is drawn at a fixed part of the gauge's size.
class EngineGauge : public Gauge {
public:
    // Sizes the face, and the needle and its shadow at the class's part of it.
    void setSize(float width, float height) override;
    // Centres the needle on the face with its shadow 5 design units right and down.
    void setPosition(float x, float y) override;
    // Draws the ring dial, or the face, the needle's shadow and the needle.
    void draw(KIVOWindow* target) override;

    // The picture look's needle angle for the current flight data, degrees clockwise.
    virtual float needleDegrees() const = 0;
    // Whether the ring dial is drawn.
    bool isDigital() const { return digital; }
    // Whether the "mlu" atlas was chosen.
    bool isMlu() const { return mlu; }
    // The needle as last drawn.
    const sf::RectangleShape& getNeedle() const { return needle; }

protected:
    EngineGauge(std::string name, float needleFactor);

    // The load the engine gauges share: reads the look, runs the gauge's load and, for a picture look,
    // registers the atlas (mluPicture for type "mlu" when given) and cuts the face and the needle from it.
    // withType false ignores the layout's type.
    bool loadLook(EnginePicture picture, const EnginePicture* mluPicture, sf::IntRect face,
                  sf::IntRect needlePart, bool withType = true);
    // Draws the digital look into the gauge's square.
    virtual void drawDigital(KIVOWindow& target) = 0;
    // The ring dial in the gauge's square, and a limit mark on it.
    void drawDial(KIVOWindow& target, float fraction, float factor, const std::string& label,
                  sf::Color colour);
    void drawMark(KIVOWindow& target, float fraction, float width, sf::Color colour);
    // Fills the needle table from (to, slope) pairs: each later entry starts step above the previous end, at
    // the angle the previous one reached there; the first runs from 0 at firstStart.
    void setNeedleTable(std::initializer_list<sf::Vector2f> toAndSlope, float step, float firstStart);

    sf::RectangleShape needle;
    sf::RectangleShape needleShadow;
    bool digital = false;

private:
    float needleFactor;
    bool mlu = false;
};
