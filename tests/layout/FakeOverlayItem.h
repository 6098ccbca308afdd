/*
 * Loading decides what the item answers: until loadPreview is given the item's own window name, it
 * draws nothing, cannot be hit and refuses to store. The fields are public, so a test can set the
 * state up directly and read back what happened.
 */
#pragma once

// A gauge editor of the tests' own for the overlay: a rectangle with a z-order, hit where the pointer lies
// inside it, drawn as a filled or textured rectangle, and counting what the overlay asked of it.

#include "ui/layout/OverlayItem.h"

#include "foundation/Drawing.h"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Mouse.hpp>

#include <atomic>
#include <optional>
#include <string>

class FakeOverlayItem : public OverlayItem {
public:
    FakeOverlayItem(std::string name, sf::Vector2f position, sf::Vector2f size, int zIndex = 999,
                    std::string window = "MAIN")
        : name(std::move(name)), window(std::move(window)), position(position), size(size), zIndex(zIndex) {}

    // Asking for another window also unloads an item that was loaded before.
    bool loadPreview(const std::string& windowName) override {
        loaded = windowName == window;
        return loaded;
    }
    void releasePreview() override {
        // The count goes up on each call, even when nothing was loaded.
        loaded = false;
        ++releases;
    }
    void drawPreview(sf::RenderTarget& target, const std::string& windowName, bool) override {
        // Counted ahead of the checks, so a hidden item or one of another window still shows that
        // the overlay asked.
        ++draws;
        if (!loaded || windowName != window || !visible) {
            return;
        }
        sf::RectangleShape shape(size);
        shape.setPosition(position);
        // No origin is set, so the rectangle turns about its top-left corner, which stays at
        // position.
        shape.setRotation(angle);
        if (texture) {
            shape.setTexture(texture);
        } else {
            shape.setFillColor(colour);
        }
        target.draw(shape);
    }
    void drawSelection(sf::RenderTarget& target, const std::string&) override {
        drawRectOutline(target, position, size, sf::Color::Yellow);
    }
    bool hitTest(const sf::Window& on, const std::string& windowName) override {
        return windowName == window && contains(sf::Mouse::getPosition(on));
    }
    bool contains(sf::Vector2i p) const {
        // The angle is ignored, so a turned item is hit where it would lie unturned. The right and
        // bottom edges are outside: an item at (50, 50) of size 80 by 60 takes x from 50 to 129
        // and y from 50 to 109.
        return loaded && sf::FloatRect(position, size).contains(sf::Vector2f(p));
    }

    sf::Vector2f getPosition() const override { return position; }
    void setPosition(sf::Vector2f p) override { position = p; }
    sf::Vector2f getSize() const override { return size; }
    void setSize(sf::Vector2f s) override { size = s; }
    float getAngle() const override { return angle; }
    void setAngle(float a) override { angle = a; }
    // An unloaded item reports 999, the constructor's default, whatever zIndex holds.
    int getZIndex() const override { return loaded ? zIndex : 999; }
    void setZIndex(int z) override { zIndex = z; }
    bool isVisible() const override { return visible; }
    void setVisible(bool v) override { visible = v; }
    bool canRotate() const override { return rotatable; }

    bool storePreview(const std::string& windowName) override {
        if (!loaded || windowName != window) {
            return false;
        }
        // Keeps the position at the time of storing, so a test can tell a saved move from a later
        // one.
        stored = position;
        return true;
    }

    std::string name;
    std::string window;
    sf::Vector2f position;
    sf::Vector2f size;
    int zIndex;
    float angle = 0;
    bool visible = true;
    bool rotatable = false;
    bool loaded = false;
    sf::Color colour = sf::Color(60, 120, 200);
    const sf::Texture* texture = nullptr;
    // Empty until a store succeeds.
    std::optional<sf::Vector2f> stored;
    int releases = 0;
    // Atomic because a test's driver thread polls it while the overlay loop draws on another.
    std::atomic<int> draws{0};
};
