#pragma once

#include "ui/editors/GuiGaugeParts.h"

// The one editor of the threat-warning azimuth panel (TWA) and prime panel (any other id, TWP), shown whole
// or split into lights that are placed one by one: the gauge itself is light 1, the display client's extra
// light gauges are lights 2 to lightCount, each at the attributes of its child light<n>.
class GuiGaugeTWATWP : public GuiGaugeParts {
public:
    static constexpr int rowCount = 6;

    GuiGaugeTWATWP(std::string name, std::string section);

    int buildEditor(QWidget* panel, int y) override;
    bool save() override;
    void enable() override;
    void disable() override;
    bool loadPreview(std::string windowName) override;
    void drawPreview(sf::RenderTarget& target, std::string windowName, bool withLabel) override;
    bool storePreview(std::string windowName) override;

    // The "Split" box's handler and its two states of the light rows.
    void splitChanged(bool checked);
    void splitOff(bool resetSize);
    void splitOn();

    int getLightCount() const { return lightCount; }

private:
    bool isTwa() const;
    // The section's type is exactly "mlu": the carapace artwork.
    bool isMlu() const;
    // 4 for the TWA that is not "mlu", else 6.
    int countOfLights() const;
    std::string widget(int n, const char* role) const;

    bool splitPreview = false;
    int lightCount = 0;
};
