#pragma once

#include <string>

// Picture files that a layout names (the RWR background, the kneeboard pages): how the display client finds
// them and how the editors write a chosen file, so that both sides read one text the same way.

// The file a layout's path text names: a Windows drive path ("C:\pics\rwr.png", from a layout written on
// Windows) lies on the simulator prefix's drive, any other absolute path stands as given, and a relative one
// lies under the program folder, '\' read as '/' (gauges/CustomTextures may override a shipped picture).
std::string resolveLayoutPath(const std::string& text);
// Whether the text names a file outside the program folder's relative names (a drive or an absolute path).
bool isAbsoluteLayoutPath(const std::string& text);

// The text to store for a file the user chose: relative to the program folder with '/' separators when the
// file lies under it, whatever the folder is called; the full path otherwise.
std::string layoutPathText(const std::string& chosen);
