/*
 * Reads and changes string values in a Wine registry text file, and maps Windows paths into the
 * folder that holds it. A read splits the file into lines, finds the key's section and then the
 * value's line, and unescapes quoted text or decodes the other types into the bytes a query would
 * give. A write uses the same lookup, changes only the lines around that value and hands the
 * joined text to an atomic file writer. The file is parsed anew on each call, so nothing is cached
 * between calls. Key and value names are compared without regard to ASCII case.
 */
#include "platform/Registry.h"
#include "platform/AsciiCase.h"

#include "platform/CaseInsensitivePath.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// The lead byte's high bits tell the length, and each later byte carries six bits: 0x20AC becomes
// E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Appends UTF-16 units to a UTF-8 text, joining surrogate pairs.
struct Utf8Appender {
    std::string& out;
    // The high half of a surrogate pair that waits for its low half; zero when none is waiting.
    std::uint32_t pendingHigh = 0;

    void add(std::uint32_t unit) {
        if (unit >= 0xD800 && unit < 0xDC00) {
            pendingHigh = unit;
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && pendingHigh != 0) {
            // Each half carries ten bits on top of 0x10000: D83D followed by DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
        } else {
            appendUtf8(out, unit);
        }
        pendingHigh = 0;
    }
};

// The value of a hexadecimal digit in either case, or -1 for another character, which callers use
// to see where the digits end.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = lowerAscii(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Reads an escaped text from line at pos up to the unescaped terminator; pos ends after the terminator.
// Non-ASCII characters are UTF-8 in the file or \x escapes of UTF-16 units.
std::optional<std::string> unescape(const std::string& line, std::size_t& pos, char terminator) {
    std::string out;
    Utf8Appender units{out};
    const auto emit = [&](std::uint32_t unit) { units.add(unit); };
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == terminator) {
            return out;
        }
        // An ordinary character is copied as a raw byte, which keeps UTF-8 sequences as they are;
        // so is a backslash that ends the line.
        if (c != '\\' || pos >= line.size()) {
            out += c;
            continue;
        }
        const char e = line[pos++];
        switch (e) {
        case 'a':
            emit('\a');
            break;
        case 'b':
            emit('\b');
            break;
        case 'e':
            emit(0x1B);
            break;
        case 'f':
            emit('\f');
            break;
        case 'n':
            emit('\n');
            break;
        case 'r':
            emit('\r');
            break;
        case 't':
            emit('\t');
            break;
        case 'v':
            emit('\v');
            break;
        case 'x': {
            std::uint32_t unit = 0;
            int digits = 0;
            // At most four digits belong to the escape, so \x00e9a is the unit 0x00E9 followed by
            // the letter a. A shorter run ends at the first character that is not hexadecimal.
            while (digits < 4 && pos < line.size() && hexDigit(line[pos]) >= 0) {
                unit = unit * 16 + static_cast<std::uint32_t>(hexDigit(line[pos++]));
                ++digits;
            }
            emit(unit);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                std::uint32_t unit = static_cast<std::uint32_t>(e - '0');
                // Up to three octal digits, the first already taken: \101 is 1 * 64 + 0 * 8 + 1 =
                // 65, the letter A.
                for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                     ++digits) {
                    unit = unit * 8 + static_cast<std::uint32_t>(line[pos++] - '0');
                }
                emit(unit);
            } else {
                // Other escaped characters stand for themselves, among them the backslash, the
                // quote and the closing bracket.
                out += e;
            }
        }
    }
    // The line ended before the terminator, so the text is malformed; pos is then at the end of
    // the line.
    return std::nullopt;
}

// The UTF-16 units of a UTF-8 text; an invalid byte stands for itself.
std::vector<std::uint32_t> utf16Units(const std::string& text) {
    std::vector<std::uint32_t> units;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow: none for ASCII or for a stray
        // continuation byte, which is refused below.
        int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        std::uint32_t code = extra == 3 ? (byte & 0x07u) : extra == 2 ? (byte & 0x0Fu) : (byte & 0x1Fu);
        // C0, C1 and the bytes from F5 up never start a UTF-8 character, and the whole sequence
        // must fit in the text. The loop then checks that each following byte has the form
        // 10xxxxxx.
        bool valid = byte < 0x80 || (byte >= 0xC2 && byte < 0xF5 && i + extra < text.size());
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (byte < 0x80 || !valid) {
            // Only this one byte is consumed, so decoding resumes at the next and a broken
            // sequence does not swallow the text after it.
            units.push_back(byte);
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(extra) + 1;
        if (code >= 0x10000) {
            // The reverse of the joining in Utf8Appender: 0x1F600 less 0x10000 is 0xF600, which
            // splits into D83D and DE00.
            units.push_back(0xD800 + ((code - 0x10000) >> 10));
            units.push_back(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units.push_back(code);
        }
    }
    return units;
}

// The text as Wine writes a quoted registry string: ASCII as it is, the rest as \x escapes.
std::string escape(const std::string& text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (const std::uint32_t unit : utf16Units(text)) {
        if (unit == '\\' || unit == '"') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit == '\n') {
            out += "\\n";
        } else if (unit == '\r') {
            out += "\\r";
        } else if (unit == '\t') {
            out += "\\t";
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            out += "\\x";
            // Four digits are written even for small units, because unescape takes up to four:
            // after a shorter escape, a following letter such as a would be read as part of the
            // unit.
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += hex[(unit >> shift) & 0xF];
            }
        }
    }
    return out;
}

// The file's lines, each with its line break, so that a rewrite can keep them byte for byte.
std::vector<std::string> readLines(const std::string& path, bool& opened) {
    std::ifstream file(path, std::ios::binary);
    // Tells a file that cannot be opened from an empty one, as both give no lines.
    opened = static_cast<bool>(file);
    std::vector<std::string> lines;
    if (!opened) {
        return lines;
    }
    std::ostringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// A line without its line break.
std::string content(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) {
        --end;
    }
    return line.substr(0, end);
}

// The key of a section line "[Key\\Path] time", unescaped.
std::optional<std::string> sectionKey(const std::string& line) {
    if (line.empty() || line[0] != '[') {
        return std::nullopt;
    }
    // Escapes are undone while the bracket is sought, so an escaped ] does not end the key. What
    // follows the bracket is ignored.
    std::size_t pos = 1;
    return unescape(line, pos, ']');
}

// The value name of a value line ("name"=... or @=...), pos left after the '='.
std::optional<std::string> valueName(const std::string& line, std::size_t& pos) {
    pos = 0;
    std::optional<std::string> name;
    // The @ form is the key's default value, which is represented by an empty name.
    if (line.size() > 1 && line[0] == '@') {
        name = "";
        pos = 1;
    } else if (!line.empty() && line[0] == '"') {
        pos = 1;
        name = unescape(line, pos, '"');
    }
    // Blank lines, headers and other lines that are not values end here, so callers can offer each
    // line of a section without sorting them first.
    if (!name || pos >= line.size() || line[pos] != '=') {
        return std::nullopt;
    }
    ++pos;
    return name;
}

// A backslash at the end means that the value goes on in the next line, as long hex lists do.
bool continues(const std::string& line) {
    const std::string text = content(line);
    return !text.empty() && text.back() == '\\';
}

// Lines [first, end) of the key's section, first being the line after its header; nothing without the key.
std::optional<std::pair<std::size_t, std::size_t>> findSection(const std::vector<std::string>& lines,
                                                               const std::string& keyPath) {
    // The first matching header wins if a key occurs twice. Its section runs to the next line that
    // parses as a header or to the end of the file; an empty section gives two equal bounds.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::string> key = sectionKey(lines[i]);
        if (!key || !equalsIgnoringAsciiCase(*key, keyPath)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionKey(lines[end])) {
            ++end;
        }
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

std::string trimKeyPath(std::string keyPath) {
    while (!keyPath.empty() && keyPath.back() == '\\') {
        keyPath.pop_back();
    }
    while (!keyPath.empty() && keyPath.front() == '\\') {
        keyPath.erase(0, 1);
    }
    return keyPath;
}

// What a query of the value gives: at most this many bytes, cut at the first zero byte.
constexpr std::size_t valueBufferSize = 512;

std::string upToFirstZero(std::string value) {
    // Without a zero byte find gives npos, the largest size, and the minimum then leaves the value
    // at its full length.
    value.resize(std::min(value.size(), value.find('\0')));
    return value;
}

// The bytes of a hex list ("41,42,\" continued on the next lines) from pos of lines[i], within [i, end).
std::optional<std::string> hexBytes(const std::vector<std::string>& lines, std::size_t i, std::size_t end,
                                    std::size_t pos) {
    std::string bytes;
    std::string line = content(lines[i]);
    while (true) {
        // Skipping blanks along with commas also passes over the indent of continuation lines.
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ',')) {
            ++pos;
        }
        if (pos == line.size()) {
            return bytes;
        }
        if (line[pos] == '\\' && pos + 1 == line.size()) {
            // The list announces another line but the section ends here, so the value is
            // malformed.
            if (++i == end) {
                return std::nullopt;
            }
            line = content(lines[i]);
            pos = 0;
            continue;
        }
        // Each byte needs two digits; a single digit or a foreign character spoils the whole
        // value.
        if (pos + 1 >= line.size() || hexDigit(line[pos]) < 0 || hexDigit(line[pos + 1]) < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(hexDigit(line[pos]) * 16 + hexDigit(line[pos + 1]));
        pos += 2;
    }
}

// UTF-16LE text (the registry's own string types) as UTF-8, up to its first zero unit.
std::string utf16ToUtf8(const std::string& bytes) {
    std::string out;
    Utf8Appender units{out};
    // Takes two bytes at a time, low byte first, so 41 00 is the unit 0x0041. An odd byte at the
    // end is ignored.
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
        const std::uint32_t unit =
            static_cast<unsigned char>(bytes[k]) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k + 1])) << 8);
        if (unit == 0) {
            break;
        }
        units.add(unit);
    }
    return out;
}

// A value of another type than a quoted string, at pos of lines[i]: "dword:0000000a", "hex:01,02" (binary)
// or "hex(<type>):..." (the type in hexadecimal; 1, 2 and 7 are strings kept as UTF-16). Its data as a
// query gives them; nothing when it is malformed or longer than a query takes.
std::optional<std::string> rawValue(const std::vector<std::string>& lines, std::size_t i, std::size_t end,
                                    std::size_t pos) {
    const std::string line = content(lines[i]);
    if (line.compare(pos, 6, "dword:") == 0) {
        const std::string digits = line.substr(pos + 6);
        // Checking for exactly eight hexadecimal digits also keeps stoul from throwing.
        if (digits.size() != 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) {
            return std::nullopt;
        }
        const auto number = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
        std::string bytes;
        // Lowest byte first, as a query would return the number: 0000000a gives 0A 00 00 00, which
        // the cut at the first zero byte shortens to the single byte 0A.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>((number >> shift) & 0xFF);
        }
        return upToFirstZero(bytes);
    }
    // The type for plain "hex:", which is binary data and so is not converted from UTF-16.
    unsigned long type = 3;
    if (line.compare(pos, 4, "hex(") == 0) {
        const std::size_t close = line.find("):", pos);
        if (close == std::string::npos || close == pos + 4) {
            return std::nullopt;
        }
        const std::string digits = line.substr(pos + 4, close - pos - 4);
        if (digits.size() > 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) {
            return std::nullopt;
        }
        type = std::stoul(digits, nullptr, 16);
        pos = close + 2;
    } else if (line.compare(pos, 4, "hex:") == 0) {
        pos += 4;
    } else {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = hexBytes(lines, i, end, pos);
    if (!bytes) {
        return std::nullopt;
    }
    const bool text = type == 1 || type == 2 || type == 7;
    const std::string value = text ? utf16ToUtf8(*bytes) : upToFirstZero(*bytes);
    // The limit applies to the whole data, not to the part before the first zero. Text counts in
    // 16-bit units, so 1024 bytes of UTF-16 pass and 1026 do not.
    if ((text ? bytes->size() / 2 : bytes->size()) > valueBufferSize) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// KIVO_REGISTRY names the file itself and comes first; WINEPREFIX names the folder that holds
// system.reg. If either is empty it counts as unset, and the last choice is .wine in the home
// folder.
std::string registryFilePath() {
    if (const char* path = std::getenv("KIVO_REGISTRY"); path != nullptr && *path != '\0') {
        return path;
    }
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return (std::filesystem::path(prefix) / "system.reg").string();
    }
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home != nullptr ? home : "") / ".wine" / "system.reg").string();
}

// Derived from the file's path, so when KIVO_REGISTRY is set this is that file's folder, whatever
// WINEPREFIX says.
std::string registryPrefixFolder() {
    return std::filesystem::path(registryFilePath()).parent_path().string();
}

// Gives nothing when the file, key or value is missing. The first line with a matching name
// decides: if its data is malformed or too long, the search ends there without a result.
std::optional<std::string> readRegistryString(const std::string& keyPath, const std::string& name) {
    bool opened = false;
    const std::vector<std::string> lines = readLines(registryFilePath(), opened);
    const auto section = findSection(lines, trimKeyPath(keyPath));
    if (!section) {
        return std::nullopt;
    }
    for (std::size_t i = section->first; i < section->second; ++i) {
        const std::string line = content(lines[i]);
        std::size_t pos = 0;
        const std::optional<std::string> found = valueName(line, pos);
        if (!found || !equalsIgnoringAsciiCase(*found, name)) {
            continue;
        }
        if (line.compare(pos, 4, "str(") == 0) {
            const std::size_t colon = line.find("):", pos);
            if (colon == std::string::npos) {
                return std::nullopt;
            }
            pos = colon + 2;
        }
        if (pos >= line.size() || line[pos] != '"') {
            return rawValue(lines, i, section->second, pos);
        }
        ++pos;
        // The query's data holds the text and its terminating zero.
        const std::optional<std::string> text = unescape(line, pos, '"');
        // Counting the zero, 511 bytes of UTF-8 text are the most that pass.
        if (!text || text->size() + 1 > valueBufferSize) {
            return std::nullopt;
        }
        return upToFirstZero(*text);
    }
    return std::nullopt;
}

// Replaces the value or adds it to an existing section; a missing file or key gives false, and
// neither is created. The entry becomes a plain quoted string, whatever type the old value had.
bool writeRegistryString(const std::string& keyPath, const std::string& name, const std::string& value) {
    const std::string path = registryFilePath();
    bool opened = false;
    std::vector<std::string> lines = readLines(path, opened);
    const auto section = opened ? findSection(lines, trimKeyPath(keyPath)) : std::nullopt;
    if (!section) {
        return false;
    }
    std::string newline = "\n";
    // The section's header line shows which line break the file uses, and the new entry follows
    // it.
    if (section->first > 0 && lines[section->first - 1].size() >= 2 &&
        lines[section->first - 1].compare(lines[section->first - 1].size() - 2, 2, "\r\n") == 0) {
        newline = "\r\n";
    }
    std::size_t replaceFrom = section->second;
    std::size_t replaceTo = section->second;
    std::size_t insertAt = section->first;
    // Replaced by the spelling found in the file, so an update does not change the case of an
    // existing name.
    std::string writtenName = name;
    for (std::size_t i = section->first; i < section->second; ++i) {
        const std::string line = content(lines[i]);
        std::size_t last = i;
        // Finds the last line of a value spread over several, so that a replacement leaves no hex
        // lines behind and an insertion does not split a value.
        while (continues(lines[last]) && last + 1 < section->second) {
            ++last;
        }
        // Marks the place after the last line with text, so a new value lands before the blank
        // lines that separate sections.
        if (!line.empty()) {
            insertAt = last + 1;
        }
        std::size_t pos = 0;
        const std::optional<std::string> found = valueName(line, pos);
        if (found && equalsIgnoringAsciiCase(*found, name)) {
            writtenName = *found;
            replaceFrom = i;
            replaceTo = last + 1;
            break;
        }
        i = last;
    }
    const std::string entry = (writtenName.empty() ? std::string("@") : "\"" + escape(writtenName) + "\"") +
                              "=\"" + escape(value) + "\"";
    // The range is empty when no name matched, as both bounds still hold the section's end.
    if (replaceFrom < replaceTo) {
        // If the old value closed the file without a line break, the new one does too.
        const bool hadBreak = lines[replaceTo - 1].back() == '\n';
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(replaceFrom),
                    lines.begin() + static_cast<std::ptrdiff_t>(replaceTo));
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(replaceFrom),
                     entry + (hadBreak ? newline : ""));
    } else {
        // Only the last line of the file can lack a break; without this the entry would be joined
        // to it.
        if (insertAt > 0 && lines[insertAt - 1].back() != '\n') {
            lines[insertAt - 1] += newline;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry + newline);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return writeFileAtomically(path, text);
}

// Turns a path such as D:\Games\a.txt into one below dosdevices/d: in the prefix folder, matched
// without regard to case. A path without a drive letter only has its backslashes turned.
std::string windowsPathToLinux(const std::string& windowsPath) {
    std::string path = windowsPath;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (!drive) {
        return path;
    }
    // Wine names its drive links in lower case, such as c:, so the letter is lowered first.
    const std::string link = std::string(1, lowerAscii(path[0])) + ":";
    const std::filesystem::path base = std::filesystem::path(registryPrefixFolder()) / "dosdevices" / link;
    return resolveCaseInsensitive(base.string() + "/" + path.substr(2));
}

} // namespace platform
