/*
 * Turns 8-bit text files into lines, words, numbers and UTF-8, without asking the locale what
 * counts as a blank or a digit. The functions build on one another's results: readTextLines gives
 * lines, splitWords cuts a line, textToInt reads a word. Bytes stay Windows-1252 until
 * windows1252ToUtf8 is applied.
 */
#include "simlink/SimulatorText.h"

#include "foundation/StringUtils.h"

#include <climits>
#include <fstream>
#include <iterator>

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
            continue;
        }
        // Codes up to U+07FF take two bytes and the others three, which is enough for
        // Windows-1252. Byte 0x80, the euro sign U+20AC, becomes E2 82 AC.
        const char32_t code = windows1252CodePoint(byte);
        if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::vector<std::string> readTextLines(const std::string& path, bool& opened) {
    // Binary mode leaves a carriage return in place on any platform, so it is cut by hand below.
    std::ifstream file(path, std::ios::binary);
    opened = static_cast<bool>(file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    const char* blanks = " \t\r\n\v\f";
    std::size_t start = line.find_first_not_of(blanks);
    while (start != std::string::npos) {
        const std::size_t end = line.find_first_of(blanks, start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return words;
}

int textToInt(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Held at INT_MAX + 1 so that a long row of digits cannot overflow, while "-2147483648"
        // still reaches INT_MIN exactly; "99999999999" ends as INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value < INT_MIN ? INT_MIN : value);
}
