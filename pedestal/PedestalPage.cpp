/*
 * Keeps one creator for each page number in a table of five and calls it when a page is wanted.
 */
#include "pedestal/PedestalPage.h"

#include <array>
#include <utility>

namespace {

std::array<PedestalPageCreator, 5>& creators() {
    // Built on the first call, so registration can run during static initialisation too.
    static std::array<PedestalPageCreator, 5> table;
    return table;
}

} // namespace

void registerPedestalPage(int page, PedestalPageCreator creator) {
    if (page >= 0 && page < static_cast<int>(creators().size())) {
        creators()[static_cast<std::size_t>(page)] = std::move(creator);
    }
}

std::unique_ptr<PedestalPage> createPedestalPage(int page) {
    if (page < 0 || page >= static_cast<int>(creators().size()) ||
        !creators()[static_cast<std::size_t>(page)]) {
        return nullptr;
    }
    return creators()[static_cast<std::size_t>(page)]();
}
