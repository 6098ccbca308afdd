#pragma once

#include <string>
#include <vector>

// One attached monitor, numbered from 1 in the system's order.
struct MonitorRect {
    int index = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Starts a program with its command-line parameters, or a batch file (parameters dropped), and returns at
// once. The program runs in its own folder; ours is left as it is. Nothing is reported when it does not
// start.
void launchProgram(const std::string& path, const std::string& parameters);

// Runs a program with its arguments and waits for it; its exit code, or 1 after the log line and box
// "CreateProcess failed.\n" when it cannot be started.
int runAndWait(const std::string& path, const std::string& arguments);

// Appends one monitor's rectangle (right and bottom exclusive) to list, numbered after those already there.
void collectMonitor(std::vector<MonitorRect>& list, int left, int top, int right, int bottom);

// The attached monitors.
std::vector<MonitorRect> listMonitors();
