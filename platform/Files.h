#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes content to a temporary file in path's folder, flushes it to disk, renames it over path and flushes
// the folder, so that a crash, a power loss or a full disk mid-write leaves the previous file whole and a
// true result means the new one is on disk. False when anything failed: the previous file is then
// untouched and no temporary file is left, except when only the last flush of the folder failed with an I/O
// error, where the new content is in place but may not survive a power loss. A folder that cannot be read
// to flush it, or a file system that cannot flush folders, is left to the system and counts as flushed.
bool writeFileAtomically(const std::string& path, std::string_view content);

// As writeFileAtomically, but only where nothing stands at path yet, not even a link that leads nowhere:
// false, with nothing changed, when something does.
bool createFileAtomically(const std::string& path, std::string_view content);

// Renames from to to, failing (and changing nothing) when to already exists.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace platform
