#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Replaces the open-file dialog: tests install one to answer it. It gets the dialog's title and filter and
// returns the chosen path, or nothing for a cancel. An empty sink removes it.
using OpenFileSink =
    std::function<std::optional<std::string>(const std::string& title, const std::string& filter)>;
void setOpenFileSink(OpenFileSink sink);

// Asks for an existing file on the GUI thread. filter is one named group of patterns in the dialog's own
// form ("Executable file (*.exe *.bat)"). The full path of the chosen file; nothing when the user cancels or
// no dialog can be shown (no display, or not on the GUI thread).
std::optional<std::string> chooseExistingFile(const std::string& title, const std::string& filter);
// The same, the dialog opening in startFolder (its own choice when empty or missing).
std::optional<std::string> chooseExistingFile(const std::string& title, const std::string& filter,
                                              const std::string& startFolder);

} // namespace platform
