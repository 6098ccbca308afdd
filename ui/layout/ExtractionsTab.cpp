#include "ui/layout/PanelClient.h"

// The Extractions page: empty until its widgets are built.
void PanelClient::buildExtractionsTab() {}
