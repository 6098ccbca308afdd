#include "pedestal/CenterPedestal60.h"

#include "panels/MarkerBeacon.h"
#include "pedestal/TACMAP.h"

#include <utility>

CenterPedestal60::CenterPedestal60(std::string gaugeName) : Gauge(std::move(gaugeName)) {}

CenterPedestal60::~CenterPedestal60() = default;

void CenterPedestal60::setSize(float width, float height) {
    Gauge::setSize(width, height);
}

bool CenterPedestal60::load() {
    return Gauge::load();
}

void CenterPedestal60::draw(KIVOWindow*) {}

void CenterPedestal60::selectPage(int, bool) {}

void CenterPedestal60::saveConfig() {}

void CenterPedestal60::pageNext() {}

void CenterPedestal60::pagePrevious() {}

void CenterPedestal60::osbCommand(int) {}

void CenterPedestal60::pressOsb(int) {}

sf::Vector2f CenterPedestal60::designPoint(float x, float y) const {
    return origin() + sf::Vector2f(x * scaleX, y * scaleY);
}

sf::Vector2f CenterPedestal60::labelAnchor(std::size_t region) const {
    return region < labelAnchors.size() ? labelAnchors[region] : origin();
}

float CenterPedestal60::recordLoadFactor(float g) {
    if (g > peakG) {
        peakG = g;
    }
    return peakG;
}
