#pragma once

// The simulator's installation: its folder and current theater from the registry, the pilot's files,
// the switches of falcon bms.cfg, the theater definition files and the texture hook library.

#include <optional>
#include <string>

// The simulator's installation folder (a Linux path) without a trailing separator; empty when unknown.
// The UI and the launchers set it while the frame and server threads read it, so it is read as a copy.
std::string falconFolder();
void setFalconFolder(const std::string& folder);
// The theater the tactical map draws: the client's frame and receive threads set it, the map reads it.
std::string currentTheaterName();
void setCurrentTheaterName(const std::string& theater);

// Marker for a key missing from a simulator text file.
inline const std::string keyNotFound = "NO_FOUND";

// The Linux path of relative (with '\' or '/') below the installation folder, resolved ignoring case.
std::string falconPath(const std::string& relative);

// Registry key of a version id such as "4.33U1x64"; empty when the id is unknown.
std::string registryKeyOf(const std::string& versionId);

// falconFolder when set, else the fixed key's installation folder; empty when it cannot be read.
std::string getFalconFolder();
// Installation folder of the version id; empty when the id is unknown or the value cannot be read.
std::string getBaseDir(const std::string& versionId);
// Current theater of the version id; empty when the id is unknown or the value cannot be read.
std::string getCurTheaterOf(const std::string& versionId);
// Stores theater as the version's current theater; returns theater.
std::string setCurTheater(const std::string& versionId, const std::string& theater);
// The pilot's callsign ("Viper" when unreadable); empty without an installation folder.
std::string getPilotCallsign();
// The current theater ("Korea KTO" when unreadable); empty without an installation folder.
std::string getCurrentTheater();
// Name of the pilot's key file from the pilot file (without ".key"); empty when unreadable.
std::string getPilotKeyFileName();

// Whether falcon bms.cfg switches the setting name on.
bool getFalconCfgSwitch(const std::string& name);
// The same, nullopt when falcon bms.cfg cannot be opened.
std::optional<bool> readFalconCfgSwitch(const std::string& name);
// Whether the simulator exports its cockpit textures; unless quiet, offers to edit falcon bms.cfg when not.
bool checkExportRttTextures(bool quiet);

// The words after key on the first line of the text file whose first word is key, joined by single
// blanks (UTF-8); keyNotFound when no line matches or the file does not open.
std::string findKeyInFile(const std::string& path, const std::string& key);
// Value key of the current theater's definition file below folder ("NO_FOUND" when it lacks the key);
// empty when the theater list does not open or names no current theater.
std::string getTheaterValue(const std::string& folder, const std::string& key);

// Copies <programFolder>/d3d9.dll into the simulator's Bin/x64 folder.
void installTextureHook();
// Deletes the hook library and its settings file from the simulator's Bin/x64 folder.
void removeTextureHookFiles();
