/*
 * Runs the display client. The starting thread reads the settings, opens the windows and builds
 * the gauges, then leaves the drawing to a frame thread. That thread either reads the simulator's
 * shared memory or takes over what the receive threads got from a data server, passed on under
 * receivedMutex and through textureHandOver; in sync mode it receives the pictures itself.
 * Stopping clears running, wakes the sockets, joins the frame thread before the receive threads,
 * and then deletes the windows on the stopping thread.
 */
#include "runtime/KIVO_client.h"

#include "foundation/ConfigDocument.h"
#include "foundation/ConfigFiles.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/TextRenderer.h"
#include "foundation/TextureRegistry.h"
#include "foundation/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "platform/SimulatorWindow.h"
#include "platform/WindowMask.h"
#include "runtime/DisplayGauges.h"
#include "runtime/GaugeButton.h"
#include "runtime/KIVO_server.h"
#include "runtime/WindowEntry.h"
#include "runtime/WindowRegion.h"
#include "runtime/WineBridge.h"
#include "simlink/CampaignInfo.h"
#include "simlink/FalconInstall.h"
#include "simlink/FlightDataRecord.h"
#include "simlink/KeyCombo.h"
#include "simlink/KeySender.h"
#include "simlink/MissionDetection.h"
#include "simlink/NetworkMessages.h"
#include "simlink/SharedMemoryExtractor.h"

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Mouse.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Guards the hook below. It is copied under this lock and called after the lock is released, so a
// hook may itself set another one without a deadlock.
std::mutex hookMutex;
std::function<void()> gaugesBuiltHook;

// Guards the input below, which the frame thread copies for each window it draws while another
// thread may replace it. An empty function means that the real mouse is asked.
std::mutex closeClickMutex;
std::function<bool(const KIVOWindow&)> closeClickInput;

// A steady clock does not jump when the system time is set, and all threads share it, so a stamp
// taken by a receive thread can be subtracted from one of the frame thread.
std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The integer at the start of text as atoi reads it, kept inside int's range.
int integerOf(const std::string& text) {
    // "8080abc" gives 8080, and a number beyond the range gives INT_MAX or INT_MIN. Text without
    // leading digits gives 0, which connectToServer refuses as a port.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The frame period of a refreshRate text; a rate that is no positive number would stop or reverse the
// pacing, so it gives the default.
float periodOf(const std::string& rateText) {
    // strtof sets errno on a range error but does not clear it on success, so an older error would
    // otherwise reject a good rate. "50" gives 0.02 seconds; "0", "-5" and "abc" give the default.
    errno = 0;
    char* end = nullptr;
    const float rate = std::strtof(rateText.c_str(), &end);
    if (end == rateText.c_str() || errno != 0 || !std::isfinite(rate) || rate <= 0) {
        return defaultClientPeriod;
    }
    // One divided by a denormal rate can exceed the range of float and become infinite, so the
    // period is checked as well as the rate.
    const float period = 1.0f / rate;
    return std::isfinite(period) ? period : defaultClientPeriod;
}

// What the windowing system says: the right button is down and the window has the keyboard focus.
bool systemCloseClick(const KIVOWindow& window) {
    // The mouse state belongs to the whole desktop, not to a window. Without the focus test, a
    // right click in another program would count as a click here.
    return window.focused && sf::Mouse::isButtonPressed(sf::Mouse::Right);
}

bool anyJoystickConnected() {
    std::lock_guard<std::mutex> lock(joystickStateMutex());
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

// Touching the server first completes its construction before the client's. Statics are destroyed
// in reverse order, so the server still exists when the client's destructor calls stop, which may
// stop the server as well.
KIVO_client::KIVO_client() {
    KIVO_server::instance();
}

// A std::thread that is still joinable when destroyed ends the program, so a run must be stopped
// and joined first.
KIVO_client::~KIVO_client() {
    stop();
}

// Returns a copy, so that callers work on one consistent set without holding the lock while they
// draw, connect or sleep.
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

// The window stays owned by the map: the pointer is good until stop clears the map or a second
// window of the same name takes its place.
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

// Does nothing while running is set. A local run that ends because the simulator's window is gone
// leaves running true, so stop has to be called, which also joins the finished thread, before the
// client can start again.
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
    drawnArrival = 0;
    rightButtonHeld.clear();
    // The settings are read each time the source is called, so it can be installed before
    // readSettings has filled them.
    setCallbackRouteSource([this] {
        const ClientSettings current = getSettings();
        return CallbackRoute{current.remote, current.serverHost};
    });

    readSettings();
    // The windows must exist before the gauges are built, because loading gauges look up their
    // windows by name.
    createWindows();
    {
        auto held = layoutDocument.lock();
        loadCallbackBindings(bindings);
    }
    resetDataCartridge(dtc);
    readBullseye();

    const ClientSettings current = getSettings();
    // the tactical maps take their picture when they load: the local run's theater is known now, and a
    // remote one comes from the server, so none of an earlier run is left for them to take
    setCurrentTheaterName(current.remote ? std::string() : getCurrentTheater());
    registerDisplayGauges();
    const GaugeNeeds needs = GaugeFactory::instance().build(
        gauges, [this](const std::string& name) { return windowByName(name); }, current.exportCP60Textures);
    // Both needs are settled before the frame thread starts, since startLocal and startRemote
    // decide by them what to open.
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
    // Set before the thread exists: a very short run could otherwise clear the flag in endRun
    // first and have it set again here for good.
    frameThreadActive = true;
    runThread = std::thread(&KIVO_client::run, this);
}

// The exchange lets one caller through when several stop the client at the same time, so that the
// threads are joined once.
void KIVO_client::stop() {
    if (!running.exchange(false)) {
        return;
    }
    // The frame thread starts the receive threads, so they are joined after it; the connections are
    // woken first so that no receive keeps either waiting.
    interruptConnections();
    joinRunThread();
    joinReceiveThreads();
    flightSocket.release();
    textureSocket.release();
    // A local run has already freed the buffer in endRun. A remote one waits until here, when the
    // receive threads are joined as well.
    if (getSettings().remote) {
        SharedMemoryExtractor::instance().freePixelBuffer();
    }
    // The map has no lock of its own; it may be emptied now because the frame thread that walks it
    // has ended. mainWindow points into it and is cleared with it.
    windows.clear();
    mainWindow = nullptr;
    TextureRegistry::clear();
    status = ClientStopped;
    // whoever stops the client (the Run tab, the tray, the end of the program), its server goes with it
    if (serverRunsWithClient.exchange(false)) {
        KIVO_server::instance().stop();
    }
}

// The settings are gathered in a local value and published in one assignment, so getSettings never
// returns a mixture of old and new. The configuration's lock is given up before the layout's is
// taken, so the two are not held together here.
void KIVO_client::readSettings() {
    std::string layoutName;
    ClientSettings read;
    {
        auto held = configDocument.lock();
        const tinyxml2::XMLElement* apps = firstChildElement(&configDocument, "APPS");
        const tinyxml2::XMLElement* client = firstChildElement(apps, "Client");
        layoutName = configuredLayoutName();
        if (client == nullptr) {
            writeLog(LogClient, "The configuration has no APPS/Client entry: layout " + layoutName +
                                    ", remote host \"NULL\".");
        }
        serverRunsWithClient = getAttribute(client, "runserver") == "true";
        read.serverHost = getChildText(client, "server");
        read.period = periodOf(getAttribute(client, "refreshRate"));
        // Just the exact text "local" selects the simulator on this machine. Other text, even
        // "Local", is taken as the name of a data server.
        read.remote = read.serverHost != "local";
        if (read.remote) {
            read.port = integerOf(getChildAttribute(client, "server", "port"));
            // In a remote run the server extracts the pictures, so its entry says whether the hook
            // is used, not the client's.
            read.textureHook = getChildText(firstChildElement(apps, "Server"), "texturehook") == "true";
            read.sync = getChildAttribute(client, "server", "sync") == "true";
        } else {
            read.textureHook = getChildText(client, "texturehook") == "true";
        }
        // The two flags are stored the other way round: "true" in the configuration gives 0, and
        // the textures are later created with the test noSmooth == 0, which is then true.
        read.noSmooth = getChildText(client, "smoothtextures") == "true" ? 0 : 1;
        read.noMipmap = getChildText(client, "mipmaptextures") == "true" ? 0 : 1;
        // On unless the text is exactly "false", whereas the options above are off unless it is
        // "true".
        read.exportCP60Textures = getChildText(client, "exportCP60Textures") != "false";
        read.local = !read.remote;
    }
    {
        std::lock_guard lock(settingsMutex);
        settings = read;
    }

    auto held = layoutDocument.lock();
    layoutFileName = layoutName;
    // The name becomes part of a path, so one that would lead out of the layouts folder is
    // refused. Clearing the document drops the layout of an earlier run, so that createWindows
    // finds no WINDOWS section in it.
    if (!isPlainFileName(layoutName)) {
        layoutDocument.clear();
        writeLog(LogClient,
                 "Refused layout file name \"" + layoutName +
                     "\": it must be a file name inside layouts. The client starts without windows.");
        return;
    }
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
    // The entries are collected first because isFullscreen is given the number of windows for each
    // of them.
    const std::vector<const tinyxml2::XMLElement*> entries = windowElements(&std::as_const(layoutDocument));
    const int count = static_cast<int>(entries.size());
    int unmasked = 0;
    for (const tinyxml2::XMLElement* element : entries) {
        unmasked += createLayoutWindow(element, count) ? 0 : 1;
    }
    // No box while the layout is locked: its event loop may stop a client whose frame thread takes the lock.
    held.unlock();
    for (int i = 0; i < unmasked; ++i) {
        showMessage("Window mask not correctly created, now run without masking.", 48);
    }
}

// False means that a mask was asked for and could not be applied. The window is kept even then,
// unmasked, and createWindows reports it after the layout is unlocked.
bool KIVO_client::createLayoutWindow(const tinyxml2::XMLElement* element, int windowCount) {
    const WindowEntry entry = readWindowEntry(element);
    const bool masked = entry.isMasked();
    bool maskMade = true;

    // Negative sizes are raised to 0 before the cast. A width of -5 would turn into 4294967291 and
    // be cut to the largest window size, whereas 0 becomes the smallest, 1.
    std::unique_ptr<KIVOWindow> window =
        createWindow(entry.name, static_cast<unsigned>(std::max(entry.widthValue(), 0)),
                     static_cast<unsigned>(std::max(entry.heightValue(), 0)), entry.isFullscreen(windowCount),
                     entry.hasBorder(), entry.isVisible(), masked, entry.hasAntialias());
    if (!entry.keepsSystemPlacement()) {
        window->setPosition({entry.x(), entry.y()});
    }

    window->setShowKey(entry.showkey);
    window->setHideKey(entry.hidekey);
    window->setToggleKey(entry.toggle);

    window->background = entry.backgroundColour();
    if (masked) {
        sf::RenderWindow progress(sf::VideoMode(320, 200, 32), "Creating mask...", sf::Style::Titlebar);
        showMaskProgress(progress);
        if (!applyWindowMask(window->getSystemHandle(), &progress, layoutFileName, entry.background)) {
            window->masked = false;
            maskMade = false;
        }
    }
    if (const std::optional<std::string> image = entry.imagePath()) {
        window->setBackgroundImage(*image);
    }

    const std::string name = entry.name;
    // A second window of one name replaces the first, which closes as it is released.
    std::unique_ptr<KIVOWindow>& slot = windows[name];
    slot = std::move(window);
    // Taken from the slot after the move, so that with two windows of this name the pointer ends
    // at the later one, not at the one just closed.
    if (name == "KIVO") {
        mainWindow = slot.get();
    }
    return maskMade;
}

void KIVO_client::readBullseye() {
    auto held = layoutDocument.lock();
    // A starting value that the mission's own bullseye may replace later. The cast cuts towards
    // zero, so "12.9" gives 12, and text that is no number gives 0.
    setBullseye(static_cast<std::int32_t>(std::atof(getLayoutAttribute("CP60", "bullseye", "posx").c_str())),
                static_cast<std::int32_t>(std::atof(getLayoutAttribute("CP60", "bullseye", "posy").c_str())));
}

// The body of the frame thread. Each pass takes in new data, draws, fires the bindings and then
// waits, so the bindings act on the frame just shown. The choice between local and remote is made
// once and kept for the whole run.
void KIVO_client::run() {
    sf::Clock clock;
    closeRequested = false;
    // Asked once per run, so that without a joystick the loop below skips the lock and the update
    // on each pass.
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
    } else {
        startRemote();
    }
    while (running.load()) {
        if (local && !localFrame()) {
            break;
        }
        if (!local) {
            remoteFrame();
        }
        {
            // one keyboard snapshot for the windows' keys and the bindings
            const KeyboardFrame keys;
            renderWindows();
            if (joystickPresent) {
                std::lock_guard<std::mutex> lock(joystickStateMutex());
                sf::Joystick::update();
            }
            fireBindings();
        }
        pace(clock);
    }
    // Run on this thread so that the gauges are destroyed where they were drawn, while the windows
    // still exist.
    endRun(local);
}

void KIVO_client::startLocal(sf::Clock& clock) {
    // Without the hook the pictures depend on the simulator's own export setting. If that check
    // fails, texture extraction is turned off for this run, and this must happen before
    // resetForRun is told whether textures are wanted.
    if (!getSettings().textureHook && !checkExportRttTextures(true)) {
        textureExtractionNeeded = false;
    }
    status = ClientWaitingForSimulator;
    SharedMemoryExtractor::instance().resetForRun(textureExtractionNeeded, getSettings().textureHook);
    useWineBridge(this, true);
    waitForSimulator(clock);
    status = ClientRunningLocal;
}

// The windows are drawn while waiting, so their keys and a request to close still work before the
// simulator is up. False is returned only when running was cleared, and the loop in run then ends
// without a pass.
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

// False ends the run and is returned only when the simulator's window is gone. Being outside the
// 3D cockpit just marks the data invalid and sets firstFrame again, so that each return to the
// cockpit reads the mission and cartridge anew.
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
        // A bingo of 0 counts as no value and leaves the cartridge's own in place.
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
        setBullseye(mission.bullseyeX, mission.bullseyeY);
    }
    loadLocalDtc(dtc);
    firstFrame = false;
    if (textureExtractionNeeded) {
        SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
        // The rectangles are loaded first because assignRttRects below hands exactly these values
        // to the gauges.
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
    // Gauges with settings of their own write them into the layout as they go, each under the document's
    // lock; none is held around them, since a map's end waits for its picture thread.
    gauges.clear();
    bindings.clear();
    if (local) {
        firstFrame = true;
        SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
        extractor.close();
        extractor.freePixelBuffer();
        useWineBridge(this, false);
    } else {
        // The shutdown wakes receive threads blocked on a silent server, so that they can finish.
        // They are joined later, by stop.
        interruptConnections();
    }
    // The windows are deleted on the thread that made them; their contexts must not stay current on this
    // thread, which is about to end.
    for (const auto& [name, window] : windows) {
        window->setActive(false);
    }
    status = ClientStopped;
    writeLog(LogClient, "Client::run ended.");
    // Cleared last, so that whoever sees it false knows that the gauges are gone and the windows'
    // contexts released.
    frameThreadActive = false;
}

void KIVO_client::pace(sf::Clock& clock) {
    const ClientSettings current = getSettings();
    const sf::Time elapsed = clock.getElapsedTime();
    if (!current.remote || current.sync || !textureExtractionNeeded.load()) {
        // The clock has run since the last frame ended, so drawing time is taken off the wait:
        // with a period of 20 ms and 12 ms of work, 8 ms are slept. A late frame does not sleep,
        // and the lost time is not made up later.
        const sf::Time left = sf::seconds(current.period) - elapsed;
        if (left > sf::Time::Zero) {
            sf::sleep(left);
        }
        clock.restart();
        return;
    }
    // Cockpit pictures come at the server's pace: the frames keep in step with them, so that a picture is
    // drawn soon after it came rather than up to a period later. A picture that comes in the last quarter
    // of the period starts the frame at once; while pictures flow, a frame waits up to a quarter period
    // beyond its time for the next. So the frames never come faster than 4/3 of the rate, nor, while the
    // pictures are steady, slower than it.
    using namespace std::chrono;
    const auto period = duration_cast<steady_clock::duration>(duration<double>(current.period));
    // Turns the time elapsed on the SFML clock into this frame's start on the steady clock, which
    // the deadlines below need. With a period of 20 ms they lie 15, 20 and 25 ms after that start.
    const auto start = steady_clock::now() - microseconds(elapsed.asMicroseconds());
    std::this_thread::sleep_until(start + period * 3 / 4);
    // The extra quarter is granted only if the last picture taken was published less than two
    // periods ago, 40 ms in that example. Once the pictures stop, the frames return to the plain
    // period instead of waiting in vain each time.
    if (!textureHandOver.waitForPicture(start + period) && steadyNanoseconds() - bufferTiming.published <
                                                                   2 * duration_cast<nanoseconds>(period).count()) {
        textureHandOver.waitForPicture(start + period * 5 / 4);
    }
    clock.restart();
}

void KIVO_client::renderWindows() {
    const bool remote = getSettings().remote;
    const RegionInputFrame regions;
    // run already holds such a snapshot, but waitForSimulator draws without one, so the pass makes
    // its own. Both objects live until the end of the pass and so cover all windows.
    const KeyboardFrame keys;
    for (const auto& [name, window] : windows) {
        window->pollEvents();
        window->pollKeys();
        window->clearWithBackground();
        // Tried before each window rather than once per frame, so a picture that arrives while one
        // window is drawn already shows in the next.
        if (remote) {
            uploadNewPicture();
        }
        for (const std::unique_ptr<Gauge>& gauge : gauges) {
            // Each gauge is offered each window and decides by itself whether to draw; the head-up
            // display, for one, returns at once when the target is not its own window.
            gauge->draw(window.get());
        }
        window->display();
        if (askToClose(*window)) {
            break;
        }
    }
    if (remote) {
        // A changed arrival stamp means that this pass showed a new picture. Its drawn time is
        // taken after the windows were displayed, and the finished set is copied under the lock
        // for readers on other threads.
        if (bufferTiming.arrival != drawnArrival.load()) {
            bufferTiming.drawn = steadyNanoseconds();
            std::lock_guard lock(timingMutex);
            drawnTiming = bufferTiming;
        }
        drawnArrival.store(bufferTiming.arrival);
    }
    ++frameCount;
}

void KIVO_client::uploadNewPicture() {
    SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
    // a data server of this process may free the buffer when it stops
    std::lock_guard lock(textureMutex);
    const std::int64_t taken = steadyNanoseconds();
    const sf::Vector2u side = extractor.sharedTexture().getSize();
    const std::optional<TextureHandOver::Stamp> stamp =
        textureHandOver.take([&](std::vector<unsigned char>& picture) {
            // The size is compared before the buffers are exchanged, so a picture made for another
            // texture size never becomes the upload buffer. A side of 1024 needs 1024 * 1024 * 4 =
            // 4194304 bytes.
            return std::size_t{side.x} * side.y * 4 == picture.size() && extractor.exchangePixelBuffer(picture);
        });
    if (!stamp) {
        return;
    }
    extractor.uploadPixelBuffer();
    // The last field, the time of drawing, stays 0 until renderWindows has displayed the picture.
    bufferTiming = {stamp->arrival, stamp->published, taken, steadyNanoseconds(), 0};
}

bool KIVO_client::askToClose(KIVOWindow& window) {
    std::function<bool(const KIVOWindow&)> input;
    {
        std::lock_guard lock(closeClickMutex);
        input = closeClickInput;
    }
    const bool down = input ? input(window) : systemCloseClick(window);
    // a close from the window system is asked about like a right click
    const bool closeAsked = window.takeCloseRequest();
    // Only the change from up to down counts, so a button held for ten frames asks once. The state
    // is kept for each window, because all of them are asked in every pass.
    const bool pressed = (down && !rightButtonHeld.contains(&window)) || closeAsked;
    if (down) {
        rightButtonHeld.insert(&window);
    } else {
        rightButtonHeld.erase(&window);
    }
    // The exchange runs only for a real press. In the other order, a pass without a click would
    // mark the prompt as open, and no question could ever be asked. While one question is open,
    // presses in all windows are ignored.
    if (!pressed || closePromptOpen.exchange(true)) {
        return false;
    }
    // The answer comes later, on the GUI thread, unless it is known at once; only a Yes known now ends this
    // pass. No is the unattended default, so that a client that cannot ask never closes itself.
    auto answer = std::make_shared<std::atomic<int>>(0);
    // The callback may run after this function has returned, so it shares ownership of the answer
    // instead of referring to a local variable.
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

// The 36 values are nine rectangles of four values each, so rectangle 7 takes values 28 to 31. It
// is called again whenever new rectangles arrive, and gauges missing from the layout are passed
// over.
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
            // Three of the displays are also given the texture itself here; the other three just
            // get their rectangle.
            if (display.texture) {
                gauge->setTexture(&texture);
            }
            gauge->setTextureRect(rectangle(display.rectangle));
        }
    }
}

namespace {

// Copies text into a fixed field, cut to fit, always terminated.
template <std::size_t N> void copyField(char (&field)[N], const std::string& text) {
    // One byte is kept for the terminator: a field of 8 given "ABCDEFGHIJ" holds "ABCDEFG".
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace

// Connects with a socket of its own, because the wait must end early when keepGoing turns false.
// Error means a failure that connectToServer tries again; NotReady, for the time-out, and
// Disconnected, for a stop, make it give up. Each early exit after the socket is opened closes it
// by hand, since nothing owns it yet.
sf::Socket::Status KIVO_client::ServerConnection::connectTo(const sf::IpAddress& address, unsigned short port,
                                                            sf::Time timeout,
                                                            const std::atomic<bool>& keepGoing) {
    {
        std::lock_guard lock(handleMutex);
        disconnect();
        broken = false;
        forgetPartialPacket();
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return sf::Socket::Error;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    // toInteger gives the address in host byte order, while the socket call expects network order.
    peer.sin_addr.s_addr = htonl(address.toInteger());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        // On a non-blocking socket this error is the normal start of a connection that is still
        // under way.
        if (errno != EINPROGRESS) {
            ::close(fd);
            return sf::Socket::Error;
        }
        // Waited for in short slices, so that a stopping client does not wait for the whole time-out.
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::microseconds(timeout.asMicroseconds());
        for (;;) {
            if (!keepGoing.load()) {
                ::close(fd);
                return sf::Socket::Disconnected;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                ::close(fd);
                return sf::Socket::NotReady;
            }
            pollfd wait{fd, POLLOUT, 0};
            // With 120 ms left this waits at most 50 ms, with 20 ms left at most 20. A slice that
            // ends without an event, or is interrupted by a signal, goes round again and looks at
            // keepGoing.
            const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(50, left.count())));
            if (ready > 0) {
                break;
            }
            if (ready < 0 && errno != EINTR) {
                ::close(fd);
                return sf::Socket::Error;
            }
        }
        int error = 0;
        socklen_t length = sizeof error;
        // poll also reports a failed connection as ready, so the real outcome has to be read from
        // the socket.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            ::close(fd);
            return sf::Socket::Error;
        }
    }
    // Held over both the check and the hand-over. A stop clears running before it interrupts, so
    // either the check sees that or the interrupt finds the new handle.
    std::lock_guard lock(handleMutex);
    // A stop that came meanwhile found no connection to wake, so this one must not start.
    if (!keepGoing.load()) {
        ::close(fd);
        return sf::Socket::Disconnected;
    }
    // From here on the SFML socket owns the descriptor and closes it. It also applies its own
    // blocking mode, which ends the non-blocking state used for connecting.
    create(fd);
    return sf::Socket::Done;
}

// Progress is kept in members, so a call that finds too few bytes returns the socket's status and
// the next one carries on at the same byte. This lets sync mode poll without losing the start of a
// picture. The packet is not touched until a whole message is there.
sf::Socket::Status KIVO_client::ServerConnection::receivePacket(sf::Packet& packet, std::size_t maxBytes) {
    if (broken) {
        return sf::Socket::Error;
    }
    while (headerRead < header.size()) {
        std::size_t got = 0;
        const sf::Socket::Status result =
            receive(header.data() + headerRead, header.size() - headerRead, got);
        if (result != sf::Socket::Done) {
            return result;
        }
        headerRead += got;
        if (headerRead == header.size()) {
            // The length arrives with its highest byte first: the bytes 0, 0, 1, 44 give 256 + 44
            // = 300.
            const std::uint32_t size = std::uint32_t{header[0]} << 24 | std::uint32_t{header[1]} << 16 |
                                       std::uint32_t{header[2]} << 8 | std::uint32_t{header[3]};
            // After a refused length the start of the next message can no longer be found, so the
            // connection stays broken until connectTo or release resets it.
            if (size > maxBytes) {
                broken = true;
                forgetPartialPacket();
                return sf::Socket::Error;
            }
            bodySize = size;
        }
    }
    while (bodyRead < bodySize) {
        // The buffer grows with the bytes that came, not with what the length field claims.
        if (bodyRead == body.size()) {
            // The buffer starts at 65536 bytes and doubles, but never beyond the message: a body
            // of 100000 bytes gets 65536 first and then 100000.
            body.resize(std::min(bodySize, std::max<std::size_t>(body.size() * 2, 65536)));
        }
        std::size_t got = 0;
        const sf::Socket::Status result = receive(body.data() + bodyRead, body.size() - bodyRead, got);
        if (result != sf::Socket::Done) {
            return result;
        }
        bodyRead += got;
    }
    packet.clear();
    if (bodySize > 0) {
        packet.append(body.data(), bodySize);
    }
    forgetPartialPacket();
    return sf::Socket::Done;
}

// Shutting down wakes a thread blocked in receive but leaves the descriptor open. Closing it here
// could let the system give its number to another file while that thread still uses it. The lock
// keeps the handle from changing in between.
void KIVO_client::ServerConnection::interrupt() {
    std::lock_guard lock(handleMutex);
    if (static_cast<int>(getHandle()) >= 0) {
        ::shutdown(getHandle(), SHUT_RDWR);
    }
}

// Closes the socket for good, so stop calls it only after the threads that receive on it have been
// joined.
void KIVO_client::ServerConnection::release() {
    std::lock_guard lock(handleMutex);
    disconnect();
    broken = false;
    forgetPartialPacket();
}

// Clearing the body keeps its memory, so the next message of similar size needs no new allocation.
void KIVO_client::ServerConnection::forgetPartialPacket() {
    headerRead = 0;
    body.clear();
    bodySize = 0;
    bodyRead = 0;
}

// All the shared state is reset before the threads start, as they begin to fill it at once. A
// connection is opened only for a need that the layout has.
void KIVO_client::startRemote() {
    textureSyncReady = false;
    textureEnded = false;
    {
        // what an earlier run received and never showed must not undo this start's reset
        std::lock_guard lock(receivedMutex);
        receivedTextureInfo.reset();
        receivedDtc.reset();
        receivedFlightData.reset();
    }
    textureHandOver.clear();
    bufferTiming = {};
    if (dataExtractionNeeded) {
        flightThread = std::thread(&KIVO_client::flightDataThread, this);
    }
    if (textureExtractionNeeded) {
        textureReceiver = std::thread(&KIVO_client::textureThread, this);
    }
}

void KIVO_client::remoteFrame() {
    // In sync mode this thread reads the socket itself, at most one message per frame. It waits
    // for textureSyncReady, which the texture thread sets after its last use of the socket, so the
    // two never read it together.
    if (getSettings().sync && textureSyncReady.load() && !textureEnded.load()) {
        receiveTextureMessage();
    }
    std::optional<TextureInfo> info;
    std::optional<DataCartridge> cartridge;
    {
        // Swapping with empty values takes what came and leaves nothing behind, while the lock is
        // held only briefly. Each slot holds just the newest value; one that was replaced before a
        // frame took it is not shown.
        std::lock_guard lock(receivedMutex);
        info.swap(receivedTextureInfo);
        cartridge.swap(receivedDtc);
        // under the lock, so that a receive thread's invalidation never lands between take and copy
        if (receivedFlightData) {
            flightData = *receivedFlightData;
            receivedFlightData.reset();
        }
    }
    if (info) {
        // Made here because this thread draws from them: the UFC reads the extractor's rectangles.
        SharedMemoryExtractor& extractor = SharedMemoryExtractor::instance();
        extractor.setTextureRects(info->rects);
        extractor.createTexture(info->size, getSettings().noSmooth == 0);
        assignRttRects(info->rects);
    }
    if (cartridge) {
        dtc = std::move(*cartridge);
    }
}

void KIVO_client::interruptConnections() {
    flightSocket.interrupt();
    textureSocket.interrupt();
}

void KIVO_client::joinReceiveThreads() {
    if (textureReceiver.joinable()) {
        textureReceiver.join();
    }
    if (flightThread.joinable()) {
        flightThread.join();
    }
}

bool KIVO_client::connectToServer(ServerConnection& connection) {
    const ClientSettings current = getSettings();
    const sf::IpAddress address(current.serverHost);
    // The port is checked as an int, because the later cast would quietly turn 65537 into port 1.
    if (address == sf::IpAddress::None || current.port <= 0 || current.port > 65535) {
        writeLog(LogClient, "The data server " + current.serverHost + " port " +
                                std::to_string(current.port) +
                                " cannot be reached: no such address or port.");
        return false;
    }
    while (running.load()) {
        const sf::Socket::Status result = connection.connectTo(
            address, static_cast<unsigned short>(current.port), sf::seconds(serverConnectSeconds), running);
        if (result == sf::Socket::Done) {
            return true;
        }
        if (result != sf::Socket::Error) {
            return false;
        }
        // A server that is not up yet is asked again soon, not thousands of times a second.
        for (int slice = 0; slice < 5 && running.load(); ++slice) {
            // Five slices make a pause of 250 ms between attempts, and a stop is noticed after one
            // slice.
            sf::sleep(sf::milliseconds(50));
        }
    }
    return false;
}

void KIVO_client::flightDataThread() {
    writeLog(LogClient, "Flight data connecting to server.");
    status = ClientConnecting;
    if (!connectToServer(flightSocket)) {
        return;
    }
    sf::Packet handshake;
    buildHandshake(handshake, handshakeFlightData);
    flightSocket.send(handshake);
    status = ClientConnected;
    writeLog(LogClient, "Flight data extraction connected.");

    // The frame thread owns the data cartridge and the flight-data record; this thread fills its own
    // copies and hands them over.
    DataCartridge received = dtc;
    FlightDataRecord record;
    resetFlightData(record);
    sf::Packet packet;
    // The loop ends on any status but Done: when the server closes, when a message is too long, or
    // when stop shuts the socket down.
    while (flightSocket.receivePacket(packet, maxFlightPacketBytes) == sf::Socket::Done) {
        const std::optional<MessageKind> kind = messageKind(packet);
        if (kind == MessageKind::flightData) {
            if (readFlightData(packet, record)) {
                record.dataValid = true;
                publishFlightData(record);
                // The cartridge is handed over only when the value really changed, so the frequent
                // flight messages do not copy it each time.
                if (record.bingoFuel != 0 && record.bingoFuel != received.bingo) {
                    received.bingo = record.bingoFuel;
                    publishDataCartridge(received);
                }
            }
        } else if (kind == MessageKind::status) {
            std::string text;
            if (!decodeStatusMessage(packet, text)) {
                continue;
            }
            if (text == statusUi) {
                publishFlightData(resetFlightData(record));
            } else if (text == statusQuit) {
                writeLog(LogClient, "Flight data extraction stop.");
                // A record read here after the texture connection's "QUIT" would otherwise stay valid.
                invalidateFlightData();
                status = ClientStopped;
                return;
            }
        } else if (kind == MessageKind::missionData) {
            MissionHeader header;
            if (decodeMissionHeader(packet, header)) {
                setCurrentTheaterName(header.theater);
                // A zero in either coordinate counts as no bullseye, so 0 and 500 leave the
                // earlier one in place.
                if (header.bullseyeX != 0 && header.bullseyeY != 0) {
                    setBullseye(header.bullseyeX, header.bullseyeY);
                }
            } else {
                writeLog(LogClient,
                         "Mission data with a broken theater or bullseye: both kept as they were.");
            }
            // the train follows whatever the header held; skipping it would read it as messages
            receiveDTC(received);
        }
    }
    status = ClientStopped;
    writeLog(LogClient, "Flight data extraction stop.");
}

// The items carry no order of their own here: each packet belongs to the slot whose turn it is. So
// one packet is taken for each slot, even if it cannot be decoded, and such a slot keeps its old
// value. After the connection is lost the remaining reads fail and the loops run out.
void KIVO_client::receiveDTC(DataCartridge& received) {
    sf::Packet packet;
    const auto next = [&] {
        return flightSocket.receivePacket(packet, maxFlightPacketBytes) == sf::Socket::Done;
    };
    for (DtcSteerpoint& slot : received.steerpoints) {
        SteerpointItem item;
        if (next() && decodeSteerpointItem(packet, item)) {
            slot.x = item.a;
            slot.y = item.b;
            slot.altitude = item.altitude;
            slot.action = static_cast<std::int8_t>(item.action);
            slot.index = static_cast<std::int8_t>(item.slot);
        }
    }
    for (DtcLinePoint& point : received.linePoints) {
        LinePointItem item;
        if (next() && decodeLinePointItem(packet, item)) {
            point.x = item.a;
            point.y = item.b;
        }
    }
    // This list has no fixed slots, so it is emptied and filled with what came. An item at 0, 0 is
    // an empty place and is not added, but its packet is still consumed.
    received.ppts.clear();
    for (int i = 0; i < trainPpts; ++i) {
        PptItem item;
        if (next() && decodePptItem(packet, item) && (item.a != 0 || item.b != 0)) {
            DtcPpt ppt;
            ppt.x = item.a;
            ppt.y = item.b;
            ppt.radius = item.c;
            copyField(ppt.name, item.name);
            received.ppts.push_back(ppt);
        }
    }
    std::int32_t floor = 0;
    // The two floors come as the same kind of item, and only their order tells them apart.
    if (next() && decodeIntegerItem(packet, floor)) {
        received.alowAgl = floor;
    }
    if (next() && decodeIntegerItem(packet, floor)) {
        received.alowMsl = floor;
    }
    float bingo = 0;
    if (next() && decodeFloatItem(packet, bingo)) {
        received.bingo = bingo;
    }
    // The briefing rows end the same train and fill the same steerpoints, so the cartridge is
    // published once, after them.
    receiveBriefing(received);
    publishDataCartridge(received);
    writeLog(LogClient, "receiveDTC - done");
}

void KIVO_client::receiveBriefing(DataCartridge& received) {
    sf::Packet packet;
    for (DtcSteerpoint& slot : received.steerpoints) {
        BriefingRowItem item;
        // A filler row is consumed like the others but leaves the steerpoint's value and time
        // alone.
        if (flightSocket.receivePacket(packet, maxFlightPacketBytes) == sf::Socket::Done &&
            decodeBriefingRowItem(packet, item) && item.value != briefingFillerValue) {
            slot.briefingValue = item.value;
            copyField(slot.time, item.time);
        }
    }
    writeLog(LogClient, "receiveBriefing - done");
}

// Copies the cartridge, since the flight thread goes on changing its own. One that no frame has
// taken yet is simply replaced.
void KIVO_client::publishDataCartridge(const DataCartridge& received) {
    std::lock_guard lock(receivedMutex);
    receivedDtc = received;
}

void KIVO_client::publishFlightData(const FlightDataRecord& record) {
    std::lock_guard lock(receivedMutex);
    receivedFlightData = record;
    // The flag is atomic and says at once what came in; the values follow with the next frame.
    flightData.dataValid = record.dataValid;
}

// The waiting record is marked as well as the live one. Otherwise the next frame would copy it
// over and make old data valid again.
void KIVO_client::invalidateFlightData() {
    std::lock_guard lock(receivedMutex);
    flightData.dataValid = false;
    if (receivedFlightData) {
        receivedFlightData->dataValid = false;
    }
}

void KIVO_client::textureThread() {
    writeLog(LogClient, "Texture connecting to server.");
    // An earlier sync run may have left the socket non-blocking, and the loop below relies on
    // receives that wait.
    textureSocket.setBlocking(true);
    if (!connectToServer(textureSocket)) {
        return;
    }
    sf::Packet handshake;
    buildHandshake(handshake, handshakeTexture);
    textureSocket.send(handshake);
    writeLog(LogClient, "Texture extraction connected.");
    receivedTextureSize = 0;
    announcedTextureSize = 0;
    // In sync mode this thread's work ends with the handshake. The flag comes last because it
    // hands the socket to the frame thread.
    if (getSettings().sync) {
        textureSocket.setBlocking(false);
        textureSyncReady = true;
        return;
    }
    while (receiveTextureMessage()) {
    }
    writeLog(LogClient, "Texture data extraction stop.");
}

// Runs on the texture thread, or on the frame thread in sync mode. False means that nothing whole
// has come yet or that the connection is over; textureEnded tells which. A message that cannot be
// used still returns true, so that the reading goes on.
bool KIVO_client::receiveTextureMessage() {
    sf::Packet packet;
    // The limit follows the largest size announced on this connection, not the latest, so larger
    // pictures still on their way after a change to a smaller size do not break the connection.
    const std::size_t cap =
        receivedTextureSize > 0 ? maxTexturePacketBytes(receivedTextureSize) : maxTexturePacketBytes();
    const sf::Socket::Status result = textureSocket.receivePacket(packet, cap);
    if (result != sf::Socket::Done) {
        // NotReady is the ordinary answer of the non-blocking socket in sync mode and must not end
        // the connection.
        if (result != sf::Socket::NotReady) {
            textureEnded = true;
        }
        return false;
    }
    const std::optional<MessageKind> kind = messageKind(packet);
    if (kind == MessageKind::texture) {
        // Taken before decoding, while the second stamp is taken when the picture is published, so
        // their difference shows what the decoding cost.
        const std::int64_t arrived = steadyNanoseconds();
        // Decoded into a buffer of this thread's own and handed over whole, so that the frame thread never
        // uploads a picture half written nor waits while one is decoded. Before the first kind 6 there is
        // no size to decode to; a frame not whole is passed over.
        const std::size_t capacity = std::size_t(announcedTextureSize) * std::size_t(announcedTextureSize) * 4;
        std::vector<unsigned char>& picture = textureHandOver.writeBuffer();
        if (capacity > 0) {
            picture.resize(capacity);
            if (decodeTextureMessage(packet, picture.data(), static_cast<int>(capacity)) ==
                static_cast<int>(capacity)) {
                textureHandOver.publish({arrived, steadyNanoseconds()});
                // In sync mode this is the frame thread, which may upload at once. Otherwise the
                // picture has to wait for renderWindows, since the texture thread does not draw.
                if (getSettings().sync) {
                    uploadNewPicture();
                }
            }
        }
    } else if (kind == MessageKind::status) {
        std::string text;
        if (decodeStatusMessage(packet, text) && text == statusQuit) {
            writeLog(LogClient, "Texture data extraction stop.");
            invalidateFlightData();
            textureEnded = true;
            return false;
        }
        if (text == statusUi) {
            invalidateFlightData();
        }
    } else if (kind == MessageKind::textureInfo) {
        TextureInfo info;
        if (decodeTextureInfo(packet, info)) {
            // After sizes of 2048 and then 1024, the packet limit stays that of 2048, while
            // pictures are decoded into 1024 * 1024 * 4 bytes.
            receivedTextureSize = std::max(receivedTextureSize, static_cast<int>(info.size));
            announcedTextureSize = info.size;
            std::lock_guard lock(receivedMutex);
            // The texture itself is made by the frame thread in remoteFrame. Until then, pictures
            // of the new size fail the size test in uploadNewPicture.
            receivedTextureInfo = info;
        }
    }
    return true;
}
