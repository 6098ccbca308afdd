#pragma once

// Reading the simulator's text files: 8-bit Windows-1252 text with Windows line ends.

#include <string>
#include <string_view>
#include <vector>

// The UTF-8 form of a Windows-1252 text (the five unassigned bytes become the C1 controls of the same value).
std::string windows1252ToUtf8(std::string_view text);

// The file's lines without their line ends ("\n" or "\r\n"); opened tells whether it could be read.
std::vector<std::string> readTextLines(const std::string& path, bool& opened);

// The words of line, separated by blanks, tabs and other white space.
std::vector<std::string> splitWords(const std::string& line);

// The standard text-to-integer reading: leading white space, an optional sign, then digits; 0 without
// digits. Values beyond the int range saturate.
int textToInt(const std::string& text);
