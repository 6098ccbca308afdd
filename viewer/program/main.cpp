// KIVO64_Bindings <key file>: shows one simulator key file on a keyboard picture. Exit code 0 after a
// normal end, 1 when it has no single key file to show or the file cannot be opened.

#include "foundation/FileUtils.h"
#include "foundation/Globals.h"
#include "platform/MessageBox.h"
#include "viewer/BindingsWindow.h"

#include <QApplication>

#include <string>
#include <vector>

namespace {

const std::string caption = "KIVO64 Bindings";

int fail(const std::string& text) {
    platform::showMessageBox(text, caption, platform::MessageIconError);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Qt takes the options it knows out of argv, so the key file is read first.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QApplication application(argc, argv);
    if (arguments.size() != 1) {
        return fail("Please, specify key file (.key)");
    }
    programFolder = getProgramFolder();
    BindingsWindow window;
    if (!window.openKeyFile(arguments[0])) {
        return fail("Unable to load key file");
    }
    window.show();
    return application.exec();
}
