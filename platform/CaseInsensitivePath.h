#pragma once

// Paths into the simulator's folder: the simulator's file names ignore case and Linux's do not.

#include <string>

namespace platform {

// The existing path that matches path component by component, ignoring ASCII case; both '/' and '\'
// separate components. An exact match is preferred, then the first match in byte order. From the first
// component that matches nothing, the rest is kept as written, so a missing file resolves to the path a
// new file would be created at.
std::string resolveCaseInsensitive(const std::string& path);

} // namespace platform
