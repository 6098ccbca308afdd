#pragma once

#include <string>
#include <string_view>

// Folder of the running executable, without a trailing separator; set once at start-up.
extern std::string programFolder;

// The caption of every message box.
extern const std::string programTitle;

// A file of our own below the program folder; relative may use '\' or '/' ("\conf\KIVO64.xml").
std::string programPath(std::string_view relative);
