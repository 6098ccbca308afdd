#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes content to a temporary file in path's folder, flushes it to disk and renames it over path, so
// that a crash or a full disk mid-write leaves the previous file whole. False when anything failed (the
// previous file is then untouched and no temporary file is left).
bool writeFileAtomically(const std::string& path, std::string_view content);

// Renames from to to, failing (and changing nothing) when to already exists.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace platform
