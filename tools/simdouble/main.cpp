// kivo-simdouble: plays the simulator for tests and demonstrations. It offers the simulator's
// shared-memory areas, fills them from a scripted flight at a steady rate, paints the cockpit texture,
// shows a "FalconDisplay" window and, given a prefix folder, lays out a simulator installation in it.

#include "Cockpit.h"
#include "KeyLog.h"
#include "Mission.h"
#include "Prefix.h"
#include "Scenario.h"
#include "SimAreas.h"
#include "SimWindow.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace {

std::atomic<bool> stopRequested{false};
// A signal handler may touch an atomic only when it is lock-free; one that took a lock could
// deadlock with the very thread the signal interrupted.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Only sets the flag. The frame loop reads it once a frame and then leaves main normally, so the
// destructors of main's locals run, which a signal's default action would skip.
void requestStop(int) {
    stopRequested = true;
}

// The defaults stand for every option not given. A duration of 0 means no time limit, and an empty
// rwrType leaves the scenario's frames as they are.
struct Options {
    std::string prefixFolder;
    std::string keyLogPath;
    std::string scenarioPath = std::string(KIVO_SIMDOUBLE_SCENARIOS) + "/flight.txt";
    double rate = 30.0;
    double duration = 0.0;
    int textureSize = simdouble::defaultTextureSize;
    bool window = true;
    bool hook = false;
    std::optional<int> rwrType;
};

const char* usage =
    "Usage: kivo-simdouble [options]\n"
    "Plays the simulator: shared-memory areas, a scripted flight, a FalconDisplay window.\n"
    "  --prefix DIR         lay out a Wine-style prefix with a simulator installation in DIR\n"
    "  --scenario FILE      the flight to play (default: the shipped flight.txt)\n"
    "  --rate HZ            frames per second, 1 to 1000 (default 30)\n"
    "  --duration SECONDS   end after this long (default: until stopped)\n"
    "  --texture-size N     side of the cockpit texture in pixels (default 1200)\n"
    "  --hook               also offer the hook library's texture mapping\n"
    "  --rwr-type N         write N as the RWR info text's type (not 6: the ATD shows the RWR picture)\n"
    "  --no-window          open no window\n"
    "  --key-log FILE       log the window's key events to FILE (default: standard output)\n"
    "  --help               show this text\n";

// The whole text has to be a number: "30" passes, while "30x" stops before the end and "" or " 30"
// fails at the start. from_chars ignores the locale, so the decimal sign is a point everywhere.
bool number(const std::string& text, double& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Same rule as number() for whole numbers: "1200.5" is refused because parsing stops at the point,
// and a value too large for int is refused through result.ec.
bool integer(const std::string& text, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// 0 to go on, else the exit code.
int parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Looks one argument ahead without consuming it; flags ignore it, and the ++i at the end
        // of the loop skips it once an option has used it.
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        bool valid = true;
        if (option == "--help") {
            std::fputs(usage, stdout);
            // Negative, so that main can tell a finished --help from a bad option's 2 and turn it
            // into exit code 0.
            return -1;
        } else if (option == "--no-window") {
            options.window = false;
            continue;
        } else if (option == "--hook") {
            options.hook = true;
            continue;
        } else if (!hasValue) {
            valid = false;
        } else if (option == "--prefix") {
            options.prefixFolder = value;
        } else if (option == "--key-log") {
            options.keyLogPath = value;
        } else if (option == "--scenario") {
            options.scenarioPath = value;
        } else if (option == "--rate") {
            // The lower bound also keeps 1.0 / rate in main finite. Since "nan" parses as a
            // number, the limits are written as comparisons that must hold, which NaN fails.
            valid = number(value, options.rate) && options.rate >= 1 && options.rate <= 1000;
        } else if (option == "--duration") {
            valid = number(value, options.duration) && options.duration >= 0 && options.duration < 1e9;
        } else if (option == "--rwr-type") {
            int type = 0;
            valid = integer(value, type);
            // Whether the optional is filled decides if frames are changed, so 0 is a type like
            // the others. An unparsable text also fills it, but parsing then ends with 2.
            options.rwrType = type;
        } else if (option == "--texture-size") {
            valid = integer(value, options.textureSize) &&
                    options.textureSize >= simdouble::SimAreas::minTextureSize &&
                    options.textureSize <= simdouble::SimAreas::maxTextureSize;
        } else {
            std::fprintf(stderr, "kivo-simdouble: unknown option %s\n%s", option.c_str(), usage);
            return 2;
        }
        if (!valid) {
            std::fprintf(stderr, "kivo-simdouble: %s needs a valid value\n%s", option.c_str(), usage);
            return 2;
        }
        ++i;
    }
    return 0;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "kivo-simdouble: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = parseOptions(argc, argv, options); code != 0) {
        return code < 0 ? 0 : code;
    }

    std::string error;
    // The scenario is read before the prefix is laid out, so an unreadable flight ends the program
    // without touching the prefix folder.
    simdouble::Scenario scenario;
    if (!scenario.load(options.scenarioPath, error)) {
        return fail(error);
    }
    if (!options.prefixFolder.empty()) {
        if (!simdouble::layOutPrefix(options.prefixFolder, options.textureSize, error) ||
            !simdouble::exposeMissionName(simdouble::missionName, error)) {
            return fail(error);
        }
    }

    // Installed before the areas are created: a stop arriving during the setup is remembered and
    // ends the loop before its first frame.
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    simdouble::SimAreas areas;
    if (!areas.create(options.textureSize, options.hook, error)) {
        return fail(error);
    }
    // The first frame is in the areas before the window shows: a reader that finds the window finds data.
    simdouble::SimFrame first = scenario.frameAt(0);
    if (options.rwrType) {
        simdouble::setRwrType(first, *options.rwrType);
    }
    areas.publish(first);
    areas.paintTexture(0, first.area1);
    // Declared before the window, whose event hook refers to it: locals are destroyed in reverse
    // order, so the window and its hook go first.
    simdouble::KeyLog keyLog;
    simdouble::SimWindow window;
    if (options.window && !window.open("", 800, 600, error)) {
        return fail(error);
    }
    if (options.window) {
        // The path is built in either case, but the key file is loaded only when a prefix was
        // given.
        const std::string keyFile = simdouble::installFolderOf(options.prefixFolder) + "/User/Config/" +
                                    simdouble::keyFileName + ".key";
        if (!keyLog.open(options.keyLogPath, error) ||
            (!options.prefixFolder.empty() && !keyLog.loadKeyFile(keyFile, error))) {
            return fail(error);
        }
        window.setEventHook([&keyLog](const XEvent& event) { keyLog.record(event); });
    }
    // Printed once the areas, the window and the key log are ready. The flush is needed when
    // stdout is a pipe or a file, where the line would otherwise stay in the buffer.
    std::printf("kivo-simdouble: running\n");
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The rate's period in whole clock ticks: 30 Hz gives 33,333,333 ns on a nanosecond clock, the
    // fraction being cut off.
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.rate));
    auto next = start;
    for (std::uint64_t frameNumber = 0; !stopRequested; ++frameNumber) {
        // The flight follows the real time since start, not the frame count, so late frames skip
        // ahead in the scenario instead of slowing it down.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (options.duration > 0 && elapsed >= options.duration) {
            break;
        }
        simdouble::SimFrame frame = scenario.frameAt(elapsed);
        if (options.rwrType) {
            simdouble::setRwrType(frame, *options.rwrType);
        }
        areas.publish(frame);
        areas.paintTexture(frameNumber, frame.area1);
        if (options.window && !window.processEvents()) {
            break;
        }
        // Deadlines advance from the previous deadline, not from the end of the work, so the time
        // spent on a frame does not lower the rate.
        next += period;
        const auto now = Clock::now();
        // After a late frame the schedule restarts from now instead of rushing through the missed
        // frames. At 30 Hz, a first frame taking 100 ms has its deadline at 33 ms; it moves to
        // 100, the sleep returns at once and the following deadline is 133.
        if (next < now) {
            next = now;
        }
        std::this_thread::sleep_until(next);
    }
    return 0;
}
