#pragma once

// What the tests that play the simulator share: the simulator's area names are global to the machine,
// so such tests (each its own process under CTest) take turns.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/SharedMemory.h"
#include "simlink/SimFlightData.h"

#include <string>

// Holds the machine-wide lock on the simulator's area names while it lives.
class SimulatorAreasLock {
public:
    SimulatorAreasLock() : fd(::open("/tmp/kivo-simulator-areas.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
        }
        removeLeftovers();
    }
    ~SimulatorAreasLock() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    SimulatorAreasLock(const SimulatorAreasLock&) = delete;
    SimulatorAreasLock& operator=(const SimulatorAreasLock&) = delete;

    // Removes areas a killed double may have left behind; only while the lock is held.
    static void removeLeftovers() {
        for (const char* name :
             {simFlightDataName, simFlightData2Name, simIntellivibeName, simTextureName, hookTextureName}) {
            platform::SharedMemory::remove(name);
        }
    }

private:
    int fd;
};
