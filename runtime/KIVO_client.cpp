#include "runtime/KIVO_client.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "platform/SimulatorWindow.h"
#include "platform/WindowMask.h"
#include "runtime/DisplayGauges.h"
#include "runtime/GaugeButton.h"
#include "runtime/WindowRegion.h"
#include "simlink/CampaignInfo.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/KeyCombo.h"
#include "simlink/KeySender.h"
#include "simlink/MissionDetection.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Mouse.hpp>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

std::mutex hookMutex;
std::function<void()> gaugesBuiltHook;

std::mutex closeClickMutex;
std::function<bool(const KIVOWindow&)> closeClickInput;

const sf::Color defaultBackground(47, 52, 56);

// The integer at the start of text as atoi reads it, kept inside int's range.
int integerOf(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The frame period of a refreshRate text; a rate that is no positive number would stop or reverse the
// pacing, so it gives the default.
float periodOf(const std::string& rateText) {
    errno = 0;
    char* end = nullptr;
    const float rate = std::strtof(rateText.c_str(), &end);
    if (end == rateText.c_str() || errno != 0 || !std::isfinite(rate) || rate <= 0) {
        return defaultClientPeriod;
    }
    const float period = 1.0f / rate;
    return std::isfinite(period) ? period : defaultClientPeriod;
}

// A background of exactly six characters is RRGGBB; anything else is the default colour.
sf::Color backgroundOf(const std::string& text) {
    if (text.size() != 6) {
        return defaultBackground;
    }
    const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16);
    return sf::Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
}

// What the windowing system says: the right button is down and the window has the keyboard focus.
bool systemCloseClick(const KIVOWindow& window) {
    return window.hasFocus() && sf::Mouse::isButtonPressed(sf::Mouse::Right);
}

bool anyJoystickConnected() {
    sf::Joystick::update();
    for (unsigned id = 0; id < sf::Joystick::Count; ++id) {
        if (sf::Joystick::isConnected(id)) {
            return true;
        }
    }
    return false;
}

// Shown while a window's mask is built from its picture.
void showMaskProgress(sf::RenderWindow& progress) {
    progress.clear(sf::Color(160, 160, 160));
    TextRenderer& text = TextRenderer::instance();
    text.setStyle(1, 20, sf::Color::Red);
    text.drawCentredX(progress, "Creating window mask...", 80);
    progress.display();
}

} // namespace

KIVO_client& KIVO_client::instance() {
    static KIVO_client client;
    return client;
}

KIVO_client::~KIVO_client() {
    stop();
}

ClientSettings KIVO_client::getSettings() const {
    std::lock_guard lock(settingsMutex);
    return settings;
}

void KIVO_client::setGaugesBuiltHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex);
    gaugesBuiltHook = std::move(hook);
}

void KIVO_client::setCloseClickInput(std::function<bool(const KIVOWindow& window)> input) {
    std::lock_guard lock(closeClickMutex);
    closeClickInput = std::move(input);
}

KIVOWindow* KIVO_client::windowByName(const std::string& name) const {
    const auto found = windows.find(name);
    return found == windows.end() ? nullptr : found->second.get();
}

Gauge* KIVO_client::findGauge(const std::string& name) const {
    for (const std::unique_ptr<Gauge>& gauge : gauges) {
        if (gauge->getName() == name) {
            return gauge.get();
        }
    }
    return nullptr;
}

void KIVO_client::joinRunThread() {
    if (runThread.joinable()) {
        runThread.join();
    }
}

void KIVO_client::start() {
    if (running.load()) {
        return;
    }
    platform::prepareWindowThreads();
    startRoleLog(LogClient, "KIVO client");
    running = true;
    closeRequested = false;
    textureExtractionNeeded = false;
    dataExtractionNeeded = false;
    status = ClientStopped;
    frameCount = 0;
    rightButtonHeld.clear();
    setCallbackRouteSource([this] {
        const ClientSettings current = getSettings();
        return CallbackRoute{current.remote, current.serverHost};
    });

    readSettings();
    createWindows();
    {
        auto held = layoutDocument.lock();
        loadCallbackBindings(bindings);
    }
    resetDataCartridge(dtc);
    readBullseye();

    registerDisplayGauges();
    const ClientSettings current = getSettings();
    const GaugeNeeds needs = GaugeFactory::instance().build(
        gauges, [this](const std::string& name) { return windowByName(name); }, current.exportCP60Textures);
    dataExtractionNeeded = needs.flightData;
    textureExtractionNeeded = needs.cockpitTexture;
    resetFlightData(flightData);
    writeLog(LogClient, std::string("Data extraction: ") + (dataExtractionNeeded ? "true" : "false"));
    writeLog(LogClient, std::string("Texture extraction: ") + (!textureExtractionNeeded ? "false"
                                                               : current.textureHook    ? "hook"
                                                                                        : "true"));

    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = gaugesBuiltHook;
    }
    if (hook) {
        hook();
    }

    // The frame thread draws into the windows; a context still current here would keep it from doing so.
    for (const auto& [name, window] : windows) {
        window->setActive(false);
    }
    frameThreadActive = true;
    runThread = std::thread(&KIVO_client::run, this);
}

void KIVO_client::stop() {
    if (!running.exchange(false)) {
        return;
    }
    joinRunThread();
    windows.clear();
    mainWindow = nullptr;
    TextureRegistry::clear();
    status = ClientStopped;
}

void KIVO_client::readSettings() {
    std::string layoutName;
    ClientSettings read;
    {
        auto held = configDocument.lock();
        const tinyxml2::XMLElement* apps = firstChildElement(&configDocument, "APPS");
        const tinyxml2::XMLElement* client = firstChildElement(apps, "Client");
        if (client == nullptr) {
            writeLog(LogClient,
                     "The configuration has no APPS/Client entry: no layout, remote host \"NULL\".");
        }
        layoutName = getChildText(client, "layout");
        read.serverHost = getChildText(client, "server");
        read.period = periodOf(getAttribute(client, "refreshRate"));
        read.remote = read.serverHost != "local";
        if (read.remote) {
            read.port = integerOf(getChildAttribute(client, "server", "port"));
            read.textureHook = getChildText(firstChildElement(apps, "Server"), "texturehook") == "true";
            read.sync = getChildAttribute(client, "server", "sync") == "true";
        } else {
            read.textureHook = getChildText(client, "texturehook") == "true";
        }
        read.noSmooth = getChildText(client, "smoothtextures") == "true" ? 0 : 1;
        read.noMipmap = getChildText(client, "mipmaptextures") == "true" ? 0 : 1;
        read.exportCP60Textures = getChildText(client, "exportCP60Textures") != "false";
        read.local = !read.remote;
    }
    {
        std::lock_guard lock(settingsMutex);
        settings = read;
    }

    auto held = layoutDocument.lock();
    layoutFileName = layoutName;
    const std::string path = programPath("/layouts/" + layoutName);
    if (!layoutDocument.load(path)) {
        writeLog(LogClient, "Unable to load the layout " + path + ": the client starts without windows.");
    }
}

void KIVO_client::createWindows() {
    auto held = layoutDocument.lock();
    const tinyxml2::XMLElement* section = firstChildElement(&layoutDocument, "WINDOWS");
    if (section == nullptr) {
        writeLog(LogClient, "The layout " + layoutFileName + " has no WINDOWS section: no display window.");
        return;
    }
    const tinyxml2::XMLElement* first = section->FirstChildElement("WINDOW");
    int count = 0;
    for (const tinyxml2::XMLElement* element = first; element != nullptr;
         element = element->NextSiblingElement()) {
        ++count;
    }
    for (const tinyxml2::XMLElement* element = first; element != nullptr;
         element = element->NextSiblingElement()) {
        createLayoutWindow(element, count == 1);
    }
}

void KIVO_client::createLayoutWindow(const tinyxml2::XMLElement* element, bool onlyWindow) {
    const std::string name = getChildText(element, "name");
    const std::string visibleText = getChildText(element, "visible");
    const std::string background = getChildText(element, "background");
    const std::string image = getChildText(element, "image");
    const bool fullscreen = getChildText(element, "fullscreen") == "true" && onlyWindow;
    const bool border = getChildText(element, "border") == "true";
    const bool antialias = getChildText(element, "antialias") == "true";
    const bool visible = visibleText.empty() || visibleText == "true";
    const bool masked = background.find('.') != std::string::npos;

    const int width = integerOf(getChildText(element, "width"));
    const int height = integerOf(getChildText(element, "height"));
    std::unique_ptr<KIVOWindow> window = createWindow(name, static_cast<unsigned>(std::max(width, 0)),
                                                      static_cast<unsigned>(std::max(height, 0)), fullscreen,
                                                      border, visible, masked, antialias);

    int x = integerOf(getChildText(element, "posx"));
    int y = integerOf(getChildText(element, "posy"));
    x = x == -32000 ? 0 : x;
    y = y == -32000 ? 0 : y;
    if (x != -1 || y != -1) {
        window->setPosition({x, y});
    }

    window->setShowKey(getChildText(element, "showkey"));
    window->setHideKey(getChildText(element, "hidekey"));
    window->setToggleKey(getChildText(element, "toggle"));

    if (masked) {
        sf::RenderWindow progress(sf::VideoMode(320, 200, 32), "Creating mask...", sf::Style::Titlebar);
        showMaskProgress(progress);
        if (!applyWindowMask(window->getSystemHandle(), &progress, layoutFileName, background)) {
            showMessage("Window mask not correctly created, now run without masking.", 48);
            window->masked = false;
        }
        window->background = defaultBackground;
    } else {
        window->background = backgroundOf(background);
    }
    if (!image.empty() && image != missingText) {
        window->setBackgroundImage(image);
    }

    // A second window of one name replaces the first, which closes as it is released.
    std::unique_ptr<KIVOWindow>& slot = windows[name];
    slot = std::move(window);
    if (name == "KIVO") {
        mainWindow = slot.get();
    }
}

void KIVO_client::readBullseye() {
    auto held = layoutDocument.lock();
    bullseyeX = static_cast<std::int32_t>(std::atof(getLayoutAttribute("CP60", "bullseye", "posx").c_str()));
    bullseyeY = static_cast<std::int32_t>(std::atof(getLayoutAttribute("CP60", "bullseye", "posy").c_str()));
}

void KIVO_client::run() {
    sf::Clock clock;
    closeRequested = false;
    const bool joystickPresent = anyJoystickConnected();
    bool local = true;
    {
        std::lock_guard lock(settingsMutex);
        settings.local = !settings.remote;
        local = settings.local;
    }
    firstFrame = true;

    if (local) {
        startLocal(clock);
    }
    while (running.load()) {
        if (local && !localFrame()) {
            break;
        }
        {
            // one keyboard snapshot for the windows' keys and the bindings
            const KeyboardFrame keys;
            renderWindows();
            if (joystickPresent) {
                sf::Joystick::update();
            }
            fireBindings();
        }
        pace(clock);
    }
    endRun(local);
}

void KIVO_client::startLocal(sf::Clock& clock) {
    if (!getSettings().textureHook && !checkExportRttTextures(true)) {
        textureExtractionNeeded = false;
    }
    setCurrentTheaterName(getCurrentTheater());
    status = ClientWaitingForSimulator;
    SharedMemoryExtractor::instance().resetForRun(textureExtractionNeeded, getSettings().textureHook);
    waitForSimulator(clock);
    status = ClientRunningLocal;
}

bool KIVO_client::waitForSimulator(sf::Clock& clock) {
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    while (running.load()) {
        if (extractor.open() == 1) {
            return true;
        }
        renderWindows();
        pace(clock);
    }
    return false;
}

bool KIVO_client::localFrame() {
    const platform::WindowHandle window = platform::findSimulatorWindow();
    simulatorWindow = window;
    if (window == 0) {
        return false;
    }
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    const SimFlightData* area1 = extractor.area1View();
    const SimFlightData2* area2 = extractor.area2View();
    if (extractor.isIn3dCockpit() && area1 != nullptr && area2 != nullptr) {
        flightData.dataValid = true;
        convertFlightData(flightData, *area1, *area2);
        extractor.updateLocalTexture();
        if (flightData.bingoFuel != 0) {
            dtc.bingo = flightData.bingoFuel;
        }
        if (firstFrame) {
            firstFrameWork();
        }
    } else {
        flightData.dataValid = false;
        firstFrame = true;
    }
    return true;
}

void KIVO_client::firstFrameWork() {
    CampaignInfo mission;
    if (detectMission(mission, simulatorWindow.load() != 0)) {
        bullseyeX = mission.bullseyeX;
        bullseyeY = mission.bullseyeY;
    }
    loadLocalDtc(dtc);
    firstFrame = false;
    if (textureExtractionNeeded) {
        SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
        extractor.loadTextureRects();
        extractor.createLocalTexture(getSettings().noSmooth == 0);
        assignRttRects(extractor.textureRectValues());
    }
}

void KIVO_client::fireBindings() {
    for (CallbackBinding& binding : bindings) {
        binding.update();
    }
}

void KIVO_client::endRun(bool local) {
    {
        // gauges with settings of their own write them into the layout as they go
        auto held = layoutDocument.lock();
        gauges.clear();
    }
    bindings.clear();
    if (local) {
        firstFrame = true;
        SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
        extractor.close();
        extractor.freePixelBuffer();
    }
    // The windows are deleted on the thread that made them; their contexts must not stay current on this
    // thread, which is about to end.
    for (const auto& [name, window] : windows) {
        window->setActive(false);
    }
    status = ClientStopped;
    writeLog(LogClient, "Client::run ended.");
    frameThreadActive = false;
}

void KIVO_client::pace(sf::Clock& clock) const {
    const sf::Time left = sf::seconds(getSettings().period) - clock.getElapsedTime();
    if (left > sf::Time::Zero) {
        sf::sleep(left);
    }
    clock.restart();
}

void KIVO_client::renderWindows() {
    const bool remote = getSettings().remote;
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    const RegionInputFrame regions;
    const KeyboardFrame keys;
    for (const auto& [name, window] : windows) {
        window->pollKeys();
        window->clearWithBackground();
        if (remote) {
            extractor.uploadPixelBuffer();
        }
        for (const std::unique_ptr<Gauge>& gauge : gauges) {
            gauge->draw(window.get());
        }
        window->display();
        if (askToClose(*window)) {
            break;
        }
    }
    ++frameCount;
}

bool KIVO_client::askToClose(const KIVOWindow& window) {
    std::function<bool(const KIVOWindow&)> input;
    {
        std::lock_guard lock(closeClickMutex);
        input = closeClickInput;
    }
    const bool down = input ? input(window) : systemCloseClick(window);
    const bool pressed = down && !rightButtonHeld.contains(&window);
    if (down) {
        rightButtonHeld.insert(&window);
    } else {
        rightButtonHeld.erase(&window);
    }
    if (!pressed || closePromptOpen.exchange(true)) {
        return false;
    }
    // The answer comes later, on the GUI thread, unless it is known at once; only a Yes known now ends this
    // pass. No is the unattended default, so that a client that cannot ask never closes itself.
    auto answer = std::make_shared<std::atomic<int>>(0);
    platform::askMessageBoxLater("Close KIVO client?", programTitle,
                                 platform::MessageYesNo | platform::MessageIconQuestion |
                                     platform::MessageDefaultButton2,
                                 [this, answer](int given) {
                                     answer->store(given);
                                     if (given == platform::AnswerYes) {
                                         closeRequested = true;
                                     }
                                     closePromptOpen = false;
                                 });
    return answer->load() == platform::AnswerYes;
}

void KIVO_client::assignRttRects(const std::array<int, 36>& values) {
    const auto rectangle = [&values](int index) {
        return sf::IntRect(values[4 * index], values[4 * index + 1], values[4 * index + 2],
                           values[4 * index + 3]);
    };
    sf::Texture& texture = SharedMemoryExtractor::instance().sharedTexture();
    const struct {
        const char* name;
        int rectangle;
        bool texture;
    } displays[] = {{"LEFT_MFD", 3, false}, {"RIGHT_MFD", 4, false}, {"RWR", 7, true},
                    {"PFD", 6, true},       {"DED", 5, false},       {"HUD", 0, true}};
    for (const std::unique_ptr<Gauge>& gauge : gauges) {
        for (const auto& display : displays) {
            if (gauge->getName() != display.name) {
                continue;
            }
            if (display.texture) {
                gauge->setTexture(&texture);
            }
            gauge->setTextureRect(rectangle(display.rectangle));
        }
    }
}
