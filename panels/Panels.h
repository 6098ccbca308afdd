#pragma once

// Registers the creators of the lamps, caution and threat-warning panels with the gauge factory; calling it
// again changes nothing.
void registerPanels();
