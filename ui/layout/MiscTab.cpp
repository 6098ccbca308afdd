#include "ui/layout/PanelClient.h"

// The Misc page: empty until its widgets are built.
void PanelClient::buildMiscTab() {}
