#pragma once

// The callback list files (conf/falconcallbacks.clb, conf/kivocallbacks.clb) that the callback picker offers:
// groups opened by a "#<name>" line, one name per line, closed by an empty line.

#include <string>
#include <vector>

// The entries of the first group called exactly group in a list file's text: the lines after its header up to
// the first empty line or the end, taken as they stand (a header line without an empty line before it is read
// as one more entry). None when no header matches.
std::vector<std::string> readCallbackGroup(const std::string& text, const std::string& group);

// The groups the picker offers for simulator callbacks and for the system's commands, in their order.
const std::vector<std::string>& simulatorCallbackGroups();
const std::vector<std::string>& commandCallbackGroups();
