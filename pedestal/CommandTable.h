#pragma once

// The gauge half of the command table: the commands that move the ADI's and the Mach meter's reference
// marks, turn the kneeboard's page and press the centre pedestal display's OSBs and page keys, and the four
// gauges they act on. The UI commands are registered by the configuration UI beside them.

#include <functional>
#include <string>

class ADI;
class CenterPedestal60;
class Gauge;
class Kneeboard;
class Mach;

class CommandTable {
public:
    // How a gauge is found by name: the first gauge of that name, null when none.
    using GaugeLookup = std::function<Gauge*(const std::string& name)>;

    // Registers the gauge commands and the hooks that resolve and clear the targets; again changes nothing.
    static void registerGaugeCommands();

    // Each target becomes the first gauge named "ADI", "CP60", "KNEEBOARD" or "MACH" that lookup finds, when
    // it is of the target's class, else none.
    static void resolveTargets(const GaugeLookup& lookup);
    // resolveTargets over the running display client's gauges.
    static void resolveCommandTargets();
    // Sets the ADI, CP60 and MACH targets to none; the kneeboard's stays, as a binding load leaves it.
    static void clearTargets();

    // The current targets; null for none.
    static ADI* adiTarget();
    static CenterPedestal60* cp60Target();
    static Kneeboard* kneeboardTarget();
    static Mach* machTarget();
};
