/*
 * Builds the list on the first call, so static GalleryCases objects in other files find it
 * constructed.
 */
#include "GalleryCase.h"

std::vector<GalleryCase>& galleryCases() {
    static std::vector<GalleryCase> cases;
    return cases;
}
