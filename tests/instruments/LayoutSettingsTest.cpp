#include "instruments/ADI.h"
#include "instruments/Mach.h"
#include "instruments/StandbyADI.h"

#include "InstrumentTestSupport.h"

#include <functional>
#include <memory>

namespace {

using LayoutSettingsTest = InstrumentFixture;

// The gauges that keep a setting store it only into the layout they loaded from: while the client runs the
// UI may load the layout again (the user's edits on disk come back) or load another one in its place.
TEST_F(LayoutSettingsTest, GaugesStoreNothingIntoALayoutLoadedAfterThem) {
    const struct {
        const char* section;
        const char* stored; // the setting as the layout holds it
        std::function<std::unique_ptr<Gauge>()> create;
        std::function<void(Gauge&)> change;
    } gauges[] = {
        {"MACH", "<ref>100</ref>", [] { return std::make_unique<Mach>("MACH"); },
         [](Gauge& g) { static_cast<Mach&>(g).setRef(200); }},
        {"ADI", "<ref>3</ref>", [] { return std::make_unique<ADI>("ADI"); },
         [](Gauge& g) { static_cast<ADI&>(g).stepRef(4); }},
        {"STANDBYADI", "<cage>-10</cage>", [] { return std::make_unique<StandbyADI>("STANDBYADI"); },
         [](Gauge&) {}},
    };
    const std::string edited = "<!-- edited -->";
    for (const auto& g : gauges) {
        SCOPED_TRACE(g.section);
        const std::string layout = section(g.section, placed(0, 0, 440, 440), g.stored);
        for (bool reload : {false, true}) {
            SCOPED_TRACE(reload ? "reloaded" : "as loaded");
            loadLayoutFile(layout);
            {
                std::unique_ptr<Gauge> gauge = g.create();
                ASSERT_TRUE(gauge->load());
                g.change(*gauge);
                if (reload) {
                    loadLayoutFile(layout + edited);
                }
            }
            if (reload) {
                EXPECT_EQ(savedLayout(), "<?xml version=\"1.0\"?>\n" + layout + edited + "\n")
                    << "the reloaded layout is left as it is on disk";
            } else {
                EXPECT_NE(savedLayout().find(g.section), std::string::npos);
                EXPECT_NE(savedLayout(), "<?xml version=\"1.0\"?>\n" + layout + "\n")
                    << "the layout the gauge loaded from is saved";
            }
        }
    }
}

} // namespace
