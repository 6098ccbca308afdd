/*
 * Holds the process-wide program folder and caption, and builds paths below that folder.
 */
#include "foundation/Globals.h"

std::string programFolder;
const std::string programTitle = "KIVO64 suite";

std::string programPath(std::string_view relative) {
    std::string path = programFolder;
    // An empty relative adds no separator and gives the folder itself.
    if (!relative.empty() && relative.front() != '\\' && relative.front() != '/') {
        path += '/';
    }
    for (char c : relative) {
        path += (c == '\\') ? '/' : c;
    }
    return path;
}
