#pragma once

#include <string>
#include <vector>

// Names (not paths) of the entries of folder that are not folders, in byte order; suffix, when not empty,
// keeps only names ending with it. Empty folder means ".". A folder that cannot be read gives no names.
std::vector<std::string> listFiles(const std::string& folder, const std::string& suffix);

// The running executable's folder: its path cut before the last '\' or '/'.
std::string getProgramFolder();

// True when the file opens for reading.
bool fileExists(const std::string& path);

// True when anything stands at path, whether it can be read or not: a file, a folder, or a link even when
// it leads nowhere. Also true when that cannot be told, so that callers never write over what they missed.
bool pathOccupied(const std::string& path);
