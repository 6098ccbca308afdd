#pragma once

// The bridge to a simulator that runs under Wine: kivo-winbridge.exe from the program folder, run by wine
// in the simulator's prefix while a local display client or the data server reads the simulator, so that
// its named areas and its window reach this side (see the README's Linux section).

// Marks user (a display client or data server) as needing the bridge, or as done with it: the first user
// starts it, when the registry file lies in a prefix that Wine made and wine is on the PATH; the last one
// ends it. One log line says whether it started, and why not. Marking a user twice changes nothing.
void useWineBridge(const void* user, bool needed);

// True while the bridge that useWineBridge started runs.
bool wineBridgeRunning();
