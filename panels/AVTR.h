#pragma once

#include "runtime/Gauge.h"

#include <string>

// The airborne video recorder lamp (layout section "AVTR"): a plain green light while recording, dark
// grey otherwise; its regions switch the recorder.
class AVTR : public Gauge {
public:
    explicit AVTR(std::string name);

    // Fills the lamp by the recording bit and sends the callbacks of its clicked regions.
    void draw(KIVOWindow* target) override;
};
