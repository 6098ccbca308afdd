/*
 * Connects named commands to the gauges they act on. registerGaugeCommands adds handlers that read
 * an atomic target pointer when the command runs and do nothing when it is null. Its two hooks
 * keep the pointers current: resolveCommandTargets looks the gauges up once they are built, and
 * clearTargets runs when bindings are loaded.
 */
#include "pedestal/CommandTable.h"

#include "instruments/ADI.h"
#include "instruments/Kneeboard.h"
#include "instruments/Mach.h"
#include "pedestal/CenterPedestal60.h"
#include "runtime/KIVO_client.h"
#include "simlink/CommandRegistry.h"

#include <atomic>

namespace {

// a configuration panel loading its bindings clears targets on the main thread while the frame thread runs
std::atomic<ADI*> adi{nullptr};
std::atomic<CenterPedestal60*> cp60{nullptr};
std::atomic<Kneeboard*> kneeboard{nullptr};
std::atomic<Mach*> mach{nullptr};

// dynamic_cast turns both a missing gauge and one of another type into null, which the handlers
// take as no target.
template <class Target> Target* lookUp(const CommandTable::GaugeLookup& lookup, const char* name) {
    return dynamic_cast<Target*>(lookup(name));
}

void withCp60(void (*action)(CenterPedestal60&)) {
    // Reads the pointer once, so the test and the call use the same value even if another thread
    // stores null in between.
    if (CenterPedestal60* display = cp60.load()) {
        action(*display);
    }
}

} // namespace

void CommandTable::registerGaugeCommands() {
    CommandRegistry& commands = CommandRegistry::instance();
    commands.add("Adi_RefDown", [] {
        if (ADI* target = adi.load()) {
            // Down steps by 1 and Up by -1, here and for Mach.
            target->stepRef(1);
        }
    });
    commands.add("Adi_RefUp", [] {
        if (ADI* target = adi.load()) {
            target->stepRef(-1);
        }
    });
    for (int number = 1; number <= static_cast<int>(CenterPedestal60::osbCount); ++number) {
        // number is captured by value because the handler runs long after the loop has ended. It
        // counts from 1, as osbCommand expects.
        commands.add("CP60_OSB" + std::to_string(number), [number] {
            if (CenterPedestal60* display = cp60.load()) {
                display->osbCommand(number);
            }
        });
    }
    commands.add("CP60_PAGE_NEXT", [] { withCp60([](CenterPedestal60& display) { display.pageNext(); }); });
    commands.add("CP60_PAGE_PREV",
                 [] { withCp60([](CenterPedestal60& display) { display.pagePrevious(); }); });
    commands.add("Kneeboard_Change", [] {
        if (Kneeboard* target = kneeboard.load()) {
            target->changePage();
        }
    });
    commands.add("Mach_RefDown", [] {
        if (Mach* target = mach.load()) {
            target->stepRef(1);
        }
    });
    commands.add("Mach_RefUp", [] {
        if (Mach* target = mach.load()) {
            target->stepRef(-1);
        }
    });
    commands.setBindingsLoadHook(clearTargets);
    KIVO_client::setGaugesBuiltHook(resolveCommandTargets);
}

// A gauge absent from the current set stores null and so replaces an older pointer.
void CommandTable::resolveTargets(const GaugeLookup& lookup) {
    adi.store(lookUp<ADI>(lookup, "ADI"));
    cp60.store(lookUp<CenterPedestal60>(lookup, "CP60"));
    kneeboard.store(lookUp<Kneeboard>(lookup, "KNEEBOARD"));
    mach.store(lookUp<Mach>(lookup, "MACH"));
}

void CommandTable::resolveCommandTargets() {
    const KIVO_client& client = KIVO_client::instance();
    // The lambda refers to the client only during this call; resolveTargets does not keep the
    // lookup.
    resolveTargets([&client](const std::string& name) { return client.findGauge(name); });
}

void CommandTable::clearTargets() {
    adi.store(nullptr);
    cp60.store(nullptr);
    mach.store(nullptr);
}

ADI* CommandTable::adiTarget() {
    return adi.load();
}

CenterPedestal60* CommandTable::cp60Target() {
    // Null until a lookup has found the display, and again after clearTargets.
    return cp60.load();
}

Kneeboard* CommandTable::kneeboardTarget() {
    return kneeboard.load();
}

Mach* CommandTable::machTarget() {
    return mach.load();
}
