#pragma once

#include <string>

// Format versions of the configuration file (APPS version attribute) and of layouts (MISC/version).
extern const std::string configVersion;
extern const std::string layoutVersion;
// The program's version as shown.
extern const std::string programVersion;
// The gauge-editor list file in <programFolder>/conf.
extern const std::string guiGaugesFileName;

// Writes <programFolder>/conf/KIVO64.xml from the default template; false (after an error box) when it
// cannot be written or something already stands at that path, which is never replaced.
bool createDefaultConfigFile();

// Writes <programFolder>/layouts/<name> as the empty layout holding the one window "KIVO"; false (after an
// error box) when it cannot be written, something already stands at that path (never replaced), or name is
// not a plain file name.
bool createEmptyLayoutFile(const std::string& name);

// Replaces a configuration file of another version, after keeping it as KIVO64.xml.old.
void checkConfigVersion();

// The configured layout's file name inside layouts/, read the one way every reader takes it: the text of
// APPS/Client/layout as stored ("" when empty, "NULL" when the element is missing), "default.xml" when
// there is no Client entry at all. Callers check that it is a plain file name.
std::string configuredLayoutName();

// Creates the configured layout when missing, or replaces one of another version after keeping it as
// <name>.old.
void checkLayoutFile();

// True when the offered version ("1.2.2", "1.2.1_1") is newer than programVersion.
bool isNewerVersion(const std::string& offered);
