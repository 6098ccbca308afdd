#include "ui/layout/PanelClient.h"

void PanelClient::buildGaugesTab() {}

void PanelClient::onGaugeCategorySelected(const std::string& category) {
    (void)category;
}

void PanelClient::onGaugeScroll(int value) {
    (void)value;
}

void PanelClient::applyGauges() {}
