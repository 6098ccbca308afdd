#pragma once

#include <string>

namespace platform {

// Full path of the running executable, empty when the system cannot tell.
std::string runningExecutablePath();

} // namespace platform
