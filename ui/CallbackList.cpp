/*
 * Picks one named group out of a callback list's text and supplies the fixed group names to ask
 * for. The reader makes a single pass over text the caller has already loaded, and keeps no state
 * between calls. The two name lists are built on first use and then shared by reference, so
 * callers get the same vectors each time. A listed name leads to entries only if a header in the
 * text spells it identically.
 */
#include "ui/CallbackList.h"

#include <sstream>

std::vector<std::string> readCallbackGroup(const std::string& text, const std::string& group) {
    std::istringstream in(text);
    std::vector<std::string> names;
    // Turns true at the matching header and never back; the pass ends at the group's closing empty
    // line, so a later group of the same name is not reached.
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        // Lines ending in CR LF keep the CR after getline. Without removing it no header would
        // match, and a blank line would not count as empty and so would not close the group.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (inGroup) {
            if (line.empty()) {
                break;
            }
            // For "#RWR\nA\nB\n\n#ICP\nC" and the group "RWR", the first line opens the group, A
            // and B are collected and the empty line ends the pass before "#ICP" is seen.
            names.push_back(line);
        } else if (!line.empty() && line[0] == '#' && line.substr(1) == group) {
            // The header itself is not an entry. The comparison covers everything after the "#",
            // with case and spaces, so "# RWR" does not open "RWR".
            inGroup = true;
        }
    }
    return names;
}

const std::vector<std::string>& simulatorCallbackGroups() {
    // Built once, on the first call, which the language guards against concurrent callers; the
    // returned reference stays valid until the program's static objects are destroyed. The order
    // here is the order offered, and an altered spelling no longer matches its header.
    static const std::vector<std::string> groups = {"TEST PANEL",
                                                    "FLT CONTROL PANEL",
                                                    "MANUAL TRIM PANEL",
                                                    "FUEL PANEL",
                                                    "AUX COMM PANEL",
                                                    "EXT LIGHTING PANEL",
                                                    "EPU PANEL",
                                                    "ELEC PANEL",
                                                    "AVTR PANEL",
                                                    "ECM PANEL",
                                                    "ENG & JET START PANEL",
                                                    "AUDIO 2 PANEL",
                                                    "AUDIO 1 PANEL",
                                                    "MPO PANEL",
                                                    "UHF PANEL",
                                                    "LEFT SIDE WALL",
                                                    "SEAT",
                                                    "THROTTLE QUADRANT SYSTEM",
                                                    "ALT GEAR CONTROL",
                                                    "TWA PANEL",
                                                    "HMCS PANEL",
                                                    "CMDS PANEL",
                                                    "GEAR PANEL",
                                                    "MISC PANEL",
                                                    "LEFT EYEBROW",
                                                    "TWP",
                                                    "RWR",
                                                    "LEFT MFD",
                                                    "ICP",
                                                    "MAIN INSTRUMENT",
                                                    "INSTR MODE PANEL",
                                                    "FUEL QTY PANEL",
                                                    "RIGHT MFD",
                                                    "SNSR PWR PANEL",
                                                    "HUD PANEL",
                                                    "LIGHTING PANEL",
                                                    "AIR COND PANEL",
                                                    "ZEROIZE PANEL",
                                                    "AVIONIC POWER PANEL",
                                                    "OXYGEN PANEL",
                                                    "FLIGHT STICK",
                                                    "OTHER COCKPIT CALLBACKS"};
    return groups;
}

const std::vector<std::string>& commandCallbackGroups() {
    // Shared in the same way as the simulator's groups. Upper and lower case are mixed here and
    // count in the match.
    static const std::vector<std::string> groups = {"ADI", "Center pedestal block 60 (fictional)",
                                                    "Kneeboard", "Machmeter", "UI"};
    return groups;
}
