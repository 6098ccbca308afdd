#pragma once

// The Windows registry of the simulator's installation, kept as a Wine registry file (system.reg: keys
// relative to HKEY_LOCAL_MACHINE), and the mapping of the prefix's drive letters to Linux folders.

#include <optional>
#include <string>

namespace platform {

// The registry file: $KIVO_REGISTRY, else $WINEPREFIX/system.reg, else ~/.wine/system.reg.
std::string registryFilePath();

// The prefix folder the registry file lies in (its drive links are <prefix>/dosdevices/<drive>:).
std::string registryPrefixFolder();

// Data of value name of the key keyPath ('\'-separated, below HKEY_LOCAL_MACHINE) up to its first zero
// byte, as a query of any value type gives it: strings as UTF-8, a dword's four bytes and binary data as
// they are. Key and value names are matched ignoring case. Nothing when the file, the key or the value is
// missing, or the value is malformed or longer than 512 bytes.
std::optional<std::string> readRegistryString(const std::string& keyPath, const std::string& name);

// Sets value name of the existing key keyPath to the string value, rewriting the registry file atomically
// with every other line kept as it was. False (and nothing written) when the file or the key is missing or
// the file cannot be replaced.
bool writeRegistryString(const std::string& keyPath, const std::string& name, const std::string& value);

// The Linux path of a Windows path: "C:\Falcon BMS" becomes <prefix>/dosdevices/c:/Falcon BMS, resolved
// ignoring case. A path without a drive letter is returned with '\' turned into '/'.
std::string windowsPathToLinux(const std::string& windowsPath);

} // namespace platform
