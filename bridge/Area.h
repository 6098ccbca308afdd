#pragma once

#include "bridge/PublishedFile.h"

#include <windows.h>

#include <cstddef>

// One of the simulator's named areas, mapped read-only, and its copy under /dev/shm. The area counts as
// gone once this bridge holds the only handle to it: a named area lives on Windows only while some
// handle is open, and our own would otherwise keep an ended simulator's area alive.
class Area {
public:
    explicit Area(const char* name);
    ~Area();
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    // Copies the area into its file, mapping the area first when it exists now; removes the copy when
    // the area is gone.
    void update();
    // Unmaps the area and removes the copy.
    void withdraw();

private:
    bool open();
    bool othersHoldIt() const;
    void unmap();
    void publish();

    const char* name;
    PublishedFile copy;
    HANDLE section = nullptr;
    const void* view = nullptr;
    std::size_t size = 0;
    bool refused = false;
};
