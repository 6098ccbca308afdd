#pragma once

#include "tests/instruments/InstrumentTestSupport.h"

#include "foundation/TextRenderer.h"
#include "pedestal/Pedestal.h"
#include "simlink/FlightDataRecord.h"

#include <filesystem>
#include <string>

// The pedestal display's pages drawn with the shipped pictures and lettering, the display powered and lit by
// day.
class PedestalFixture : public InstrumentFixture {
protected:
    void SetUp() override {
        InstrumentFixture::SetUp();
        registerPedestal();
        for (const char* shipped : {"images", "fonts"}) {
            std::filesystem::copy(std::string(KIVO_PROGRAM_DIR "/") + shipped, folder.file(shipped),
                                  std::filesystem::copy_options::recursive);
        }
        TextRenderer::instance().loadFonts();
        flightData.powerBits = 0x2 | 0x8;
        flightData.lightBits3 = 0;
    }
};
