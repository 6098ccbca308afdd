#pragma once

// Campaign files (.cam, .tac, .trn): a directory of named entries, the "cmp" entry LZSS-compressed.

#include "simlink/CampaignInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Decodes the LZSS stream input into at most size bytes of output (4096-byte ring, 12-bit positions,
// lengths 2 to 17); never reads past inputLength or writes past size. Returns the bytes written.
std::size_t lzssDecompress(const uint8_t* input, std::size_t inputLength, uint8_t* output, std::size_t size);

// The fields of one entry's data: its uncompressed size followed by the LZSS stream.
CampaignInfo decodeCampaignEntry(const std::vector<uint8_t>& entryData);

// Fills info from the file's first entry whose name ends with "cmp" (unchanged when there is none).
// False only when the file does not open.
bool readCampaignFile(const std::string& path, CampaignInfo& info);
