/*
 * Reads the simulator's key file into a map from callback name to key and modifiers, and answers
 * lookups about it. readKeyFile loads the text, parseKeyFile passes it line by line to parseLine,
 * and publishKeyFileMap swaps the finished map in. Readers get a shared pointer to a constant map,
 * so a later publish leaves theirs untouched. scanCodeKeys links DirectInput codes to the key
 * names of combination texts and to places on the keyboard picture.
 */
#include "simlink/KeyFile.h"

#include "foundation/Log.h"
#include "foundation/StringUtils.h"
#include "simlink/FalconInstall.h"

#include <array>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Guards the pointer only; the map behind it is const and can be read without the lock. The
// pointer starts at an empty map, so readers need no null test.
std::mutex keyFileMapMutex;
std::shared_ptr<const KeyFileMap> publishedMap = std::make_shared<const KeyFileMap>();

// Token numbers of a key line: callback, key code, modifiers, second key of a two-key combination.
constexpr std::size_t callbackToken = 0;
constexpr std::size_t keyToken = 3;
constexpr std::size_t modifierToken = 4;
constexpr std::size_t secondKeyToken = 5;
// Joystick button lines have exactly this many tokens.
constexpr std::size_t joystickLineTokens = 7;

// Modifier bits of the key file.
constexpr int fileShift = 1;
// Control is 2 and Alt 4 here, the reverse of KeyCombo's altBit 2 and ctrlBit 4, so the two bit
// sets must not be mixed.
constexpr int fileControl = 2;
constexpr int fileAlt = 4;

// A hexadecimal key code with an optional "0X"/"0x" prefix; a value beyond 16 bits is no key (0xFFFF),
// as the simulator's own "0XFFFFFFFF" is. Nothing when the token is not a hexadecimal number.
std::optional<std::uint16_t> parseKeyCode(const std::string& token) {
    std::size_t position = 0;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        position = 2;
    }
    if (position == token.size()) {
        return std::nullopt;
    }
    unsigned long value = 0;
    for (; position < token.size(); ++position) {
        const int digit = hexDigitValue(token[position]);
        if (digit < 0) {
            return std::nullopt;
        }
        // Once past 16 bits the value stays as it is, so a long token cannot overflow it, while
        // the remaining digits are still checked. "0X2A" gives 2 * 16 + 10 = 42.
        value = value > 0xFFFF ? value : value * 16 + static_cast<unsigned long>(digit);
    }
    return value > 0xFFFF ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(value);
}

// The leading decimal number of token as atoi reads it; 0 when there is none or it does not fit.
int leadingNumber(const std::string& token) {
    std::size_t position = token.find_first_not_of(" \f\n\r\t\v");
    if (position == std::string::npos) {
        return 0;
    }
    bool negative = false;
    if (token[position] == '+' || token[position] == '-') {
        negative = token[position] == '-';
        ++position;
    }
    long long value = 0;
    for (; position < token.size() && token[position] >= '0' && token[position] <= '9'; ++position) {
        value = value * 10 + (token[position] - '0');
        // Stops long before the multiplication could overflow. "12x" gives 12, "-3" gives -3 and
        // "1000001" gives 0.
        if (value > 1000000) {
            return 0;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<std::pair<std::string, KeyFileEntry>> parseLine(std::string line) {
    trim(line);
    if (line.empty() || line[0] == '#') {
        return std::nullopt;
    }
    const std::vector<std::string> tokens = split(line, ' ');
    // The size tests must stay first, since they make sure that token 5 exists before it is read.
    // The no-key test matches this one spelling; "0xFFFFFFFF" passes it and gets code 0xFFFF,
    // which isUnbound() recognises if no modifier is set.
    if (tokens.size() == joystickLineTokens || tokens.size() <= secondKeyToken ||
        tokens[callbackToken] == "SimDoNothing" || tokens[keyToken] == "0XFFFFFFFF" ||
        tokens[secondKeyToken] != "0") {
        return std::nullopt;
    }
    const auto code = parseKeyCode(tokens[keyToken]);
    if (!code) {
        return std::nullopt;
    }
    KeyFileEntry entry;
    entry.scanCode = *code;
    const int modifiers = leadingNumber(tokens[modifierToken]);
    // A number outside 1 to 7 means no modifiers instead of having its low bits used; 9 would
    // otherwise read as Shift. 3 gives Shift and Ctrl.
    if (modifiers >= 1 && modifiers <= 7) {
        entry.shift = (modifiers & fileShift) != 0;
        entry.ctrl = (modifiers & fileControl) != 0;
        entry.alt = (modifiers & fileAlt) != 0;
    }
    entry.valid = true;
    return std::make_pair(tokens[callbackToken], entry);
}

// One DirectInput code: its key-combination name ("" where the combination text has none) and its key on the
// key-file viewer's keyboard picture.
struct ScanCodeKey {
    // Extended keys have rows of their own: 0x48 is Numpad8, 0xC8 (0x48 with bit 0x80) is Up.
    std::uint16_t code;
    // Spelled as in KeyCombo.cpp's keyNames, because combination texts are compared as whole
    // strings.
    const char* name;
    int keyboardKey;
};

// The count must equal the number of rows: spare ones would be zero-filled, and
// keyNameForScanCode(0) would then build a string from a null name.
constexpr std::array<ScanCodeKey, 93> scanCodeKeys = {{
    {0x01, "", 0},           {0x02, "Num1", 17},      {0x03, "Num2", 18},     {0x04, "Num3", 19},
    {0x05, "Num4", 20},      {0x06, "Num5", 21},      {0x07, "Num6", 22},     {0x08, "Num7", 23},
    {0x09, "Num8", 24},      {0x0A, "Num9", 25},      {0x0B, "Num0", 26},     {0x0C, "Dash", 27},
    {0x0D, "Equal", 28},     {0x0E, "BackSpace", 86}, {0x0F, "Tab", 87},      {0x10, "Q", 29},
    {0x11, "W", 30},         {0x12, "E", 31},         {0x13, "R", 32},        {0x14, "T", 33},
    {0x15, "Y", 34},         {0x16, "U", 35},         {0x17, "I", 36},        {0x18, "O", 37},
    {0x19, "P", 38},         {0x1A, "LBracket", 39},  {0x1B, "RBracket", 40}, {0x1C, "Return", 93},
    {0x1E, "A", 41},         {0x1F, "S", 42},         {0x20, "D", 43},        {0x21, "F", 44},
    {0x22, "G", 45},         {0x23, "H", 46},         {0x24, "J", 47},        {0x25, "K", 48},
    {0x26, "L", 49},         {0x27, "SemiColon", 50}, {0x28, "Quote", 51},    {0x29, "Tilde", 16},
    {0x2B, "BackSlash", 52}, {0x2C, "Z", 53},         {0x2D, "X", 54},        {0x2E, "C", 55},
    {0x2F, "V", 56},         {0x30, "B", 57},         {0x31, "N", 58},        {0x32, "M", 59},
    {0x33, "Comma", 60},     {0x34, "Period", 61},    {0x35, "Slash", 62},    {0x37, "Multiply", 74},
    {0x39, "Space", 89},     {0x3A, "", 88},          {0x3B, "F1", 1},        {0x3C, "F2", 2},
    {0x3D, "F3", 3},         {0x3E, "F4", 4},         {0x3F, "F5", 5},        {0x40, "F6", 6},
    {0x41, "F7", 7},         {0x42, "F8", 8},         {0x43, "F9", 9},        {0x44, "F10", 10},
    {0x46, "", 14},          {0x47, "Numpad7", 76},   {0x48, "Numpad8", 77},  {0x49, "Numpad9", 78},
    {0x4A, "Subtract", 75},  {0x4B, "Numpad4", 79},   {0x4C, "Numpad5", 80},  {0x4D, "Numpad6", 81},
    {0x4E, "Add", 92},       {0x4F, "Numpad1", 82},   {0x50, "Numpad2", 83},  {0x51, "Numpad3", 84},
    {0x52, "Numpad0", 90},   {0x53, "", 85},          {0x57, "F11", 11},      {0x58, "F12", 12},
    {0x9C, "", 91},          {0xB5, "Divide", 73},    {0xB7, "", 13},         {0xC7, "Home", 64},
    {0xC8, "Up", 69},        {0xC9, "PageUp", 65},    {0xCB, "Left", 70},     {0xCD, "Right", 72},
    {0xCF, "End", 67},       {0xD0, "Down", 71},      {0xD1, "PageDown", 68}, {0xD2, "Insert", 63},
    {0xD3, "Delete", 66},
}};

// The prefix order matters, since the result is compared as a whole: code 0x3B with Shift and Ctrl
// gives "SHIFT-CTRL-F1". A code without a name leaves just the prefixes.
std::string comboText(const KeyFileEntry& entry) {
    std::string text;
    if (entry.shift) {
        text += "SHIFT-";
    }
    if (entry.ctrl) {
        text += "CTRL-";
    }
    if (entry.alt) {
        text += "ALT-";
    }
    return text + keyNameForScanCode(entry.scanCode);
}

} // namespace

std::shared_ptr<const KeyFileMap> keyFileMap() {
    std::lock_guard<std::mutex> lock(keyFileMapMutex);
    return publishedMap;
}

void publishKeyFileMap(KeyFileMap map) {
    // Built before the lock is taken, so readers do not wait for the allocation.
    auto built = std::make_shared<const KeyFileMap>(std::move(map));
    std::lock_guard<std::mutex> lock(keyFileMapMutex);
    publishedMap = std::move(built);
}

KeyFileMap parseKeyFile(const std::string& text) {
    KeyFileMap map;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (auto entry = parseLine(line)) {
            // When a callback appears on several usable lines, the last one wins.
            map[entry->first] = entry->second;
        }
    }
    return map;
}

bool readKeyFile(const std::string& name) {
    if (falconFolder().empty()) {
        showMessage("First set Falcon BMS folder.", 16);
        return false;
    }
    // The name becomes part of a path, so it is tested before the file is opened.
    if (!isPlainFileName(name)) {
        if (!name.empty()) {
            writeLog(LogGeneral, "Key file name is not a plain file name: " + name);
        }
        publishKeyFileMap({});
        return true;
    }
    std::ifstream file(falconPath("User/Config/" + name + ".key"), std::ios::binary);
    if (!file) {
        publishKeyFileMap({});
        return true;
    }
    std::ostringstream content;
    // An empty file sets content's failbit, but str() still returns an empty text and an empty map
    // is published.
    content << file.rdbuf();
    publishKeyFileMap(parseKeyFile(content.str()));
    return true;
}

std::string bmsCallbackForKeyCombo(const std::string& combo) {
    // Holding the snapshot keeps the entries alive during the loop even if another map is
    // published meanwhile.
    const auto map = keyFileMap();
    for (const auto& [callback, entry] : *map) {
        if (comboText(entry) == combo) {
            return callback;
        }
    }
    return "";
}

std::string keyNameForScanCode(std::uint16_t scanCode) {
    for (const ScanCodeKey& key : scanCodeKeys) {
        if (key.code == scanCode) {
            return key.name;
        }
    }
    return "";
}

int keyboardKeyForScanCode(std::uint16_t scanCode) {
    for (const ScanCodeKey& key : scanCodeKeys) {
        if (key.code == scanCode) {
            return key.keyboardKey;
        }
    }
    // Not 0, which is a real place on the picture, that of code 0x01.
    return -1;
}
