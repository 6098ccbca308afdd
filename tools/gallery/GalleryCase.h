#pragma once

#include "simlink/FlightDataRecord.h"

class Gauge;

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// One picture of the gallery: a gauge section in one look, drawn after flight data was set.
struct GalleryCase {
    std::string section{};                        // layout section, such as "MACH"
    std::string name{};                           // file name part: <section>_<name>.png
    std::string type{};                           // the section's layout type ("" for the default look)
    std::function<void(FlightDataRecord&)> fly{}; // sets the flight data the picture shows
    int frames = 1;                               // frames drawn before the picture is taken (animations)
    std::string extra{};                          // more layout children of the section, as XML text
    unsigned margin =
        0; // pixels of picture round the gauge, for what it draws outside its rectangle (a bezel)
    // acts on each built gauge before every frame: a state that neither the layout nor flight data sets
    std::function<void(Gauge&)> act{};
};

// Every case, in registration order.
std::vector<GalleryCase>& galleryCases();

// Adds cases at start-up: one static GalleryCases object per gauge file.
struct GalleryCases {
    GalleryCases(std::initializer_list<GalleryCase> cases) {
        galleryCases().insert(galleryCases().end(), cases.begin(), cases.end());
    }
};
