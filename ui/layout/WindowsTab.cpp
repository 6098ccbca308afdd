#include "ui/layout/PanelClient.h"

// The Windows page: empty until its widgets are built.
void PanelClient::buildWindowsTab() {}
