#pragma once

#include <string>
#include <vector>

// A private X server for a test: Xvfb with the given screen arguments, on a display number it picks
// itself; stopped when destroyed. name() is empty when it could not start.
class XvfbServer {
public:
    explicit XvfbServer(const std::vector<std::string>& arguments);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& name() const { return display; }

private:
    int pid = -1;
    std::string display;
};
