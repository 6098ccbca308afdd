#pragma once

#include "simlink/FlightDataRecord.h"

// The mission every gallery picture shares: a data cartridge whose steerpoints form a route from take-off
// through a strike to a landing and an alternate, two lines, four threats with their names, ALOW and bingo,
// the bullseye among them and the theater whose map they lie on.

// Fills the display client's cartridge, sets the bullseye and the current theater.
void loadGalleryMission();

// The aircraft on the mission's route, between the third and the fourth steerpoint and heading for the
// fourth, on full power with the HSI's symbols shown.
void flyGalleryMission(FlightDataRecord& data);
