#include "pedestal/TACMAP.h"

TACMAP::TACMAP(sf::Vector2f mapSizeInWindow, sf::Vector2f at) : size(mapSizeInWindow), position(at) {}

TACMAP::~TACMAP() {
    if (reloadThread.joinable()) {
        reloadThread.join();
    }
}

bool TACMAP::load() {
    return false;
}

void TACMAP::loadOptions(const tinyxml2::XMLElement*) {}

void TACMAP::saveOptions(tinyxml2::XMLElement*) const {}

void TACMAP::update() {}

void TACMAP::zoomIn() {}

void TACMAP::zoomOut() {}

int TACMAP::rangeForZoom() const {
    return 0;
}

void TACMAP::setInvert(bool) {}

void TACMAP::toggleOption(int) {}

std::string actionName(int) {
    return "";
}

sf::Color actionColour(int) {
    return sf::Color::White;
}
