#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FlightDataRecord;

// The simulator's RWR info text split into its "<tag>value" items, as every threat-warning gauge reads it.
// The text is split at each '<' keeping inner empty pieces, so a token is "tag>value"; a tag is present when
// some token begins with the tag and '>', and its value is the rest of the first such token.
class RwrInfoTags {
public:
    // Number of characters a contact list tag (cslst, trklst) is read as: one per contact slot.
    static constexpr std::size_t listLength = 40;

    // No items: every tag absent.
    RwrInfoTags() = default;

    // Splits the text of info up to its first zero byte, or all capacity bytes when there is none.
    void read(const char* info, std::size_t capacity);
    // Splits the record's rwrInfo.
    void read(const FlightDataRecord& record);

    // Whether some item carries tag.
    bool hasTag(const std::string& tag) const;
    // The value of the first item carrying tag; empty when the tag is absent.
    std::string tagValue(const std::string& tag) const;
    // The value's leading decimal integer as atoi reads it, held to the int range; 0 when there is none.
    int tagNumber(const std::string& tag) const;
    // The value as exactly listLength characters: cut when longer, filled up with zero characters.
    std::string tagList(const std::string& tag) const;

    // The pieces of the split text: an empty first one, then "tag>value" for each item.
    const std::vector<std::string>& tokens() const { return pieces; }

private:
    std::vector<std::string> pieces;
};

// Whether the current flight-data record's RWR info text carries tag.
bool hasRwrInfoTag(const std::string& tag);
