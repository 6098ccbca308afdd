#pragma once

#include <string>
#include <vector>

// Removes every character of characters from both ends of text, in place; returns text.
std::string& trim(std::string& text, const std::string& characters = " \f\n\r\t\v");

bool endsWith(const std::string& text, const std::string& suffix);
bool startsWith(const std::string& text, const std::string& prefix);

// Texts between delimiters as a line reader yields them: empty texts count, a trailing delimiter
// gives no empty last one, an empty text gives none.
std::vector<std::string> split(const std::string& text, char delimiter);

// A copy of text with the first occurrence of what replaced by with.
std::string replaceFirst(const std::string& text, const std::string& what, const std::string& with);

// The value of a hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char c);

// Equal after folding ASCII letters only, whatever the locale.
bool charEqualsIgnoreCase(char a, char b);
bool equalsIgnoreCase(const std::string& a, const std::string& b);

// The Unicode code point of a Windows-1252 byte: 0x80 to 0x9F by the code page's table (its five unassigned
// bytes as the C1 controls of the same value), every other byte as Latin-1.
char32_t windows1252CodePoint(unsigned char byte);

// True for a name that stays inside the folder it is joined to: not empty, no '/' or '\', not "." or "..".
bool isPlainFileName(const std::string& name);
