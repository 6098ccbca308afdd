#pragma once

// Registers the creators of the centre pedestal displays with the gauge factory; calling it again changes
// nothing.
void registerPedestal();
