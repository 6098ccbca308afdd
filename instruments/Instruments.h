#pragma once

// Registers the creators of the flight and engine instruments with the gauge factory; calling it again
// changes nothing.
void registerInstruments();
