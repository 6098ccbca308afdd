/*
 * Connects the gauge list to the editor classes. registerGuiGauges hands KivoUI a function that
 * looks up an entry's class attribute in a fixed table and constructs the matching editor with the
 * entry's name and section. It has to run before KivoUI needs an editor. A new editor class needs
 * its header included here and a row in the table.
 */
#include "ui/editors/GuiGauge.h"
#include "ui/editors/GuiGaugeATD.h"
#include "ui/editors/GuiGaugeAngled.h"
#include "ui/editors/GuiGaugeCP60.h"
#include "ui/editors/GuiGaugeEPU.h"
#include "ui/editors/GuiGaugeElec.h"
#include "ui/editors/GuiGaugeHydPress.h"
#include "ui/editors/GuiGaugeKneeboard.h"
#include "ui/editors/GuiGaugeRWR.h"
#include "ui/editors/GuiGaugeRefKey.h"
#include "ui/editors/GuiGaugeTWATWP.h"
#include "ui/editors/GuiGaugeTexture.h"
#include "ui/editors/GuiGaugeUFC.h"

#include "foundation/XmlHelpers.h"
#include "ui/KivoUI.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using Maker = std::function<std::shared_ptr<GuiGauge>(const std::string& name, const std::string& section)>;

// Editor must derive from GuiGauge and have a constructor taking name and section, or the row
// naming it does not compile.
template <typename Editor> Maker maker() {
    return [](const std::string& name, const std::string& section) {
        return std::make_shared<Editor>(name, section);
    };
}

// The editor classes by their name in the list's class attribute; the list may name classes that this
// build does not have, whose entries then make no editor.
const std::map<std::string, Maker>& makers() {
    // Built on the first call and kept from then on, so the table does not depend on the order in
    // which other static objects are set up.
    static const std::map<std::string, Maker> table = {
        {"GuiGauge", maker<GuiGauge>()},
        {"GuiGaugeTexture", maker<GuiGaugeTexture>()},
        {"GuiGaugeRWR", maker<GuiGaugeRWR>()},
        {"GuiGaugeATD", maker<GuiGaugeATD>()},
        {"GuiGaugeRefKey", maker<GuiGaugeRefKey>()},
        {"GuiGaugeAngled", maker<GuiGaugeAngled>()},
        {"GuiGaugeKneeboard", maker<GuiGaugeKneeboard>()},
        {"GuiGaugeUFC", maker<GuiGaugeUFC>()},
        {"GuiGaugeHydPress", maker<GuiGaugeHydPress>()},
        {"GuiGaugeEPU", maker<GuiGaugeEPU>()},
        {"GuiGaugeElec", maker<GuiGaugeElec>()},
        {"GuiGaugeTWATWP", maker<GuiGaugeTWATWP>()},
        {"GuiGaugeCP60", maker<GuiGaugeCP60>()},
    };
    return table;
}

} // namespace

void registerGuiGauges() {
    KivoUI::setGuiGaugeFactory([](const tinyxml2::XMLElement& entry) -> std::shared_ptr<GuiGauge> {
        const auto found = makers().find(getAttribute(&entry, "class"));
        // The match is exact, including upper and lower case. An unknown or absent class gives a
        // null pointer, which the user of the factory has to expect.
        if (found == makers().end()) {
            return nullptr;
        }
        return found->second(getAttribute(&entry, "name"), getAttribute(&entry, "section"));
    });
}
