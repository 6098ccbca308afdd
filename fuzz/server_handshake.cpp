// Feeds arbitrary bytes, cut into arbitrary chunks, to the data server's handshake reader: it must never
// crash or ask for more than one handshake's bytes, and whatever it accepts must be one of the names.

#include "runtime/KIVO_server.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // the first byte chooses the chunk length, as the network cuts a stream where it likes
    const std::size_t chunk = 1 + data[0] % 16;
    HandshakeReader reader;
    HandshakeReader::Status status = HandshakeReader::Status::incomplete;
    for (std::size_t at = 1; at < size && status == HandshakeReader::Status::incomplete;) {
        if (reader.wanted() > 8 + maxHandshakeBytes) {
            std::abort();
        }
        const std::size_t length = std::min(chunk, size - at);
        status = reader.feed(data + at, length);
        at += length;
    }
    if (status == HandshakeReader::Status::accepted) {
        const Handshake& handshake = reader.handshake();
        const bool known = handshake.texture
                               ? handshake.kind >= fullClientKind && handshake.kind < 6
                               : handshake.kind == fullClientKind || handshake.kind == lightClientKind;
        if (!known || reader.wanted() != 0) {
            std::abort();
        }
    }
    return 0;
}
