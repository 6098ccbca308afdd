#pragma once

// The "Info" tab: title, version, credits and links over drifting clouds, and the update check.

#include "ui/Clouds.h"
#include "ui/Panel.h"

#include <SFML/Graphics/RenderTexture.hpp>

#include <QPointer>

#include <memory>
#include <string>

class QLabel;

class PanelInfo : public Panel {
public:
    // Builds every widget of the tab in "MAIN_PANEL" with the cloud canvas under them.
    PanelInfo();
    ~PanelInfo() override;

    // Passes the time since the UI started to the clouds.
    void update(QWidget& window, float seconds) override;
    // Renders the clouds into the canvas; black while they are not loaded.
    void draw(QWidget& window) override;

    // Makes "Info" a tab of the configuration window. Calling it again changes nothing.
    static void registerInfoTab();
    // Asks the update host for the latest version and tells the user what it said; returns at once, the
    // answer comes from the event loop.
    static void checkForUpdates();

    // Milliseconds the update host may take to answer.
    static constexpr int updateTimeout = 5000;
    // The path of the latest version's text below the update host.
    static constexpr const char* latestVersionPath = "/releases/latest/kivoX64-latest.v";

private:
    std::unique_ptr<Clouds> clouds;
    sf::RenderTexture target;
    QPointer<QLabel> canvas;
};

// The message for an update host's answer: "A new version ..." (newer is then true), "You have the lastest
// version of KIVO", or "Unable to check for update: ..." for another status or a body that is no version.
std::string updateCheckMessage(int status, const std::string& body, bool& newer);
