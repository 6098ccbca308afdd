/*
 * Creates the configuration and layout files from built-in templates and checks the version of
 * those already on disk. A file whose version differs is renamed to a free ".old" name first, and
 * only then is a fresh one created in its place. The same file holds the version comparison that
 * decides whether an offered program version is newer than this one.
 */
#include "foundation/ConfigFiles.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Globals.h"
#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

const std::string configVersion = "1.2";
const std::string layoutVersion = "1.2";
const std::string programVersion = "v1.2.1";
const std::string guiGaugesFileName = "guigauges.xml";

namespace {

// The version attribute comes from configVersion, the value checkConfigVersion compares with, so a
// file made here passes that check.
std::string configTemplate() {
    return "<?xml version=\"1.0\"?>\n"
           "<APPS version=\"" +
           configVersion +
           "\">\n"
           "\t<UI>\n"
           "\t\t<pos x=\"\" y=\"\"/>\n"
           "\t</UI>\n"
           "\t<Falcon>\n"
           "\t\t<windowed>true</windowed>\n"
           "\t\t<path></path>\n"
           "\t</Falcon>\n"
           "\t<Server refreshRate=\"30\" port=\"53000\">\n"
           "\t\t<texturehook>false</texturehook>\n"
           "\t\t<keyserver>false</keyserver>\n"
           "\t</Server>\n"
           "\t<Client refreshRate=\"30\" runserver=\"false\">\n"
           "\t\t<texturehook>false</texturehook>\n"
           "\t\t<server port=\"53000\">local</server>\n"
           "\t\t<smoothtextures>true</smoothtextures>\n"
           "\t\t<mipmaptextures>true</mipmaptextures>\n"
           "\t\t<layout>default.xml</layout>\n"
           "\t</Client>\n"
           "</APPS>";
}

// WINDOWS and MISC stand side by side with no common root. The version check relies on this, as
// getValue looks for MISC at the top level.
std::string emptyLayoutTemplate() {
    return "<WINDOWS>\n"
           "\t<WINDOW>\n"
           "\t\t<name>KIVO</name>\n"
           "\t\t<width>800</width>\n"
           "\t\t<height>600</height>\n"
           "\t\t<posx>0</posx>\n"
           "\t\t<posy>0</posy>\n"
           "\t\t<fullscreen>false</fullscreen>\n"
           "\t\t<border>true</border>\n"
           "\t\t<visible>true</visible>\n"
           "\t\t<background>2f3438</background>\n"
           "\t\t<antialias>false</antialias>\n"
           "\t\t<image></image>\n"
           "\t</WINDOW>\n"
           "</WINDOWS>\n"
           "<MISC>\n"
           "\t<version>" +
           layoutVersion +
           "</version>\n"
           "</MISC>\n";
}

std::string configPath() {
    return programPath("/conf/KIVO64.xml");
}

// Keeps an incompatible file under "<path>.old" (or the first free "<path>.old.N" when that is taken, so no
// earlier copy is lost). False, with the file left as it is, when it cannot be kept.
bool keepAsOld(const std::string& path) {
    // The first try is "<path>.old", the second "<path>.old.2", and so on up to "<path>.old.1000".
    for (int n = 1; n <= 1000; ++n) {
        const std::string kept = path + ".old" + (n == 1 ? "" : "." + std::to_string(n));
        if (platform::renameWithoutReplacing(path, kept)) {
            writeLog(LogGeneral, "Kept the incompatible file " + path + " as " + kept);
            return true;
        }
        // Only a taken name is worth another number; other errors would come back for each one.
        // Nothing may run between the rename and this test that could change errno.
        if (errno != EEXIST) {
            break;
        }
    }
    showMessage("Unable to keep " + path + " as " + path + ".old; the file was left as it is.",
                platform::MessageIconError);
    writeLog(LogGeneral, "Unable to rename " + path + "; incompatible file left as it is");
    return false;
}

// Text without leading digits gives 0, and trailing text is ignored, so "12b" gives 12. The clamp
// keeps a long that is wider than int from wrapping in the cast.
int versionNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value));
}

// Splits "major.minor.patch_build" into numbers, with 0 for what is absent: "1.2" gives {1, 2, 0,
// 0} and "1.2.1_3" gives {1, 2, 1, 3}.
std::array<int, 4> versionParts(const std::string& text) {
    const std::size_t firstDot = text.find('.');
    if (firstDot == std::string::npos) {
        return {versionNumber(text), 0, 0, 0};
    }
    const std::size_t secondDot = text.find('.', firstDot + 1);
    const std::string minor = text.substr(
        firstDot + 1, secondDot == std::string::npos ? std::string::npos : secondDot - firstDot - 1);
    if (secondDot == std::string::npos) {
        return {versionNumber(text.substr(0, firstDot)), versionNumber(minor), 0, 0};
    }
    const std::string rest = text.substr(secondDot + 1);
    const std::size_t underscore = rest.find('_');
    // Without an underscore the position is npos, and substr then takes the whole rest as the
    // patch number.
    const int patch = versionNumber(rest.substr(0, underscore));
    const int build = underscore == std::string::npos ? 0 : versionNumber(rest.substr(underscore + 1));
    return {versionNumber(text.substr(0, firstDot)), versionNumber(minor), patch, build};
}

} // namespace

bool createDefaultConfigFile() {
    if (!platform::createFileAtomically(configPath(), configTemplate())) {
        showMessage("Unable to create default configuration file", platform::MessageIconError);
        return false;
    }
    return true;
}

bool createEmptyLayoutFile(const std::string& name) {
    // The name is tested before it is joined to the layouts path, so a refused name never reaches
    // the file system. Both failures show the same message.
    if (!isPlainFileName(name) ||
        !platform::createFileAtomically(programPath("/layouts/" + name), emptyLayoutTemplate())) {
        showMessage("Unable to create empty layout file", platform::MessageIconError);
        return false;
    }
    return true;
}

void checkConfigVersion() {
    // A local document, so the check leaves the tree in configDocument alone.
    ConfigDocument document;
    // A file that does not load is neither renamed nor replaced here.
    if (!document.load(configPath())) {
        return;
    }
    const tinyxml2::XMLElement* apps = firstChildElement(&document, "APPS");
    std::string version = getAttribute(apps, "version");
    if (version.empty()) {
        version = "1.0";
    }
    // The match is exact text, so a file with a higher version, such as "1.3", is set aside as
    // well.
    if (version == configVersion) {
        return;
    }
    showMessage(
        "Found a NON COMPATIBLE configuration file (KIVO64.xml).\nA new KIVO64.xml will be created and the "
        "old one renamed to KIVO64.xml.old",
        platform::MessageIconWarning);
    // The new file is made only once the old one has moved away; otherwise the old one stays in
    // use.
    if (keepAsOld(configPath())) {
        createDefaultConfigFile();
    }
}

std::string configuredLayoutName() {
    // Held until the text has been copied into the returned string, because a reload on another
    // thread would delete the element being read.
    const auto lock = configDocument.lock();
    const tinyxml2::XMLElement* client =
        firstChildElement(firstChildElement(&configDocument, "APPS"), "Client");
    // the start-up puts a missing Client entry back as the template's, which names default.xml
    return client == nullptr ? "default.xml" : getChildText(client, "layout");
}

void checkLayoutFile() {
    const std::string name = configuredLayoutName();
    if (!isPlainFileName(name)) {
        writeLog(LogGeneral,
                 "Refused layout file name \"" + name + "\": it must be a file name inside layouts");
        return;
    }
    const std::string path = programPath("/layouts/" + name);
    // An existing file that cannot be read is kept as ".old" below, not written over.
    std::error_code error;
    // Creates a layout only when the file is known to be absent. If the existence test itself
    // fails, the code goes on to the version check instead.
    if (!std::filesystem::exists(path, error) && !error) {
        createEmptyLayoutFile(name);
        return;
    }
    ConfigDocument document(path);
    std::string version = document.getValue("MISC", "version");
    // A document that failed to load is empty and also yields missingText, so an unreadable layout
    // counts as "1.0" and is set aside. This differs from checkConfigVersion, which returns early
    // in that case.
    if (version == missingText) {
        version = "1.0";
    }
    if (version == layoutVersion) {
        return;
    }
    showMessage("Found a NON COMPATIBLE layout file (" + name + ").\nAn empty layout " + name +
                    " will be created and the old one renamed to " + name + ".old",
                platform::MessageIconWarning);
    if (keepAsOld(path)) {
        createEmptyLayoutFile(name);
    }
}

bool isNewerVersion(const std::string& offered) {
    // Arrays compare from the first element on, as numbers: "1.10.0" is newer than "1.2.1" because
    // 10 > 2, and an equal version is not newer. substr(1) drops the "v" of programVersion;
    // offered has to come without one, since "v2" would parse as 0.
    return versionParts(offered) > versionParts(programVersion.substr(1));
}
