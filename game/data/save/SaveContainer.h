#pragma once

#include "game/data/save/SaveHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Fenmoor {

// The bytes of a save container: the scrambled header, then one 4-byte unit per byte of the
// zlib stream of the scrambled payload. Pure functions, so the controller, the developer
// tool and the fuzz target share one codec.
namespace SaveContainer {

inline constexpr size_t kHeaderSize = sizeof(SaveHeader);
// A payload that would decompress to more than this is refused.
inline constexpr size_t kMaxPayloadSize = 64u * 1024u * 1024u;

enum class DecodeError {
    None,
    ShortHeader,     // fewer than 16 bytes
    BadVersion,      // version 0 or above 6
    BadMagic,        // version 6 without the magic "PLYR"
    LegacyVersion,   // versions 1 to 5: another reader's format
    WrongVersion,    // not the version the reader of an older format expects
    BodyTooLarge,    // more units than any payload within the cap can need
    DamagedUnit,     // the halves of a unit differ, or the stored product is not a byte's
    StreamEndsEarly, // the compressed stream stops before its end
    DamagedStream,   // the decompressor refuses the data
    TrailingData,    // bytes follow the end of the compressed stream
    PayloadTooLarge, // the payload exceeds kMaxPayloadSize
};

// What follows the end of the compressed stream: the current format refuses it; the older
// formats' reader stopped at the stream's end and never looked further (every unit is still
// checked).
enum class Trailing {
    Refuse,
    Ignore,
};

// The largest body (bytes after the header) a payload within the cap can need.
size_t maxBodySize();

// A one-line, human-readable reason ("" for None).
const char* describe(DecodeError error);

// Scrambles (or unscrambles: the operation is its own inverse) the 16 header bytes.
void scrambleHeader(uint8_t (&bytes)[kHeaderSize]);
SaveHeader readHeader(const uint8_t* scrambled);

// Whether a header belongs to a file of the current format: None for the magic and version 6,
// LegacyVersion for versions 1 to 5 (whose readers never compared the magic), BadVersion for
// any other version and BadMagic for version 6 without the magic. The test a floor state and a
// replay pass before they are read; a game data is judged by its version byte alone.
DecodeError checkHeader(const SaveHeader& header);

// The whole container for the header and payload; false only if the compressor fails. Throws
// std::bad_alloc where there is no memory for the container or the compressor.
bool encode(const SaveHeader& header, const std::vector<uint8_t>& payload, std::vector<uint8_t>& file);

// The body after the header: whole units are decoded (a trailing 1 to 3 bytes are ignored),
// inflated and unscrambled into `payload`, which may hold at most `maxPayload` bytes; units after
// the end of the stream are TrailingData or ignored as `trailing` says. On failure `payload` is
// emptied.
DecodeError decodeBody(const uint8_t* body, size_t size, std::vector<uint8_t>& payload,
                       size_t maxPayload = kMaxPayloadSize, Trailing trailing = Trailing::Refuse);

// A whole container of the expected version: the header, then the body as above. Expecting the
// current version, the header is refused as checkHeader says. Versions 2 to 5 used the same
// container as the current one; expecting one of them, any other version byte is WrongVersion,
// and the magic is not compared.
DecodeError decode(const uint8_t* file, size_t size, SaveHeader& header, std::vector<uint8_t>& payload,
                   uint8_t expectedVersion = SaveHeader::kCurrentVersion,
                   Trailing trailing = Trailing::Refuse);

// A whole version-1 file: every byte, header included, XORed with the header key, no
// compression. `payload` receives the bytes after the header (at most kMaxPayloadSize).
DecodeError decodeVersion1(const uint8_t* file, size_t size, SaveHeader& header,
                           std::vector<uint8_t>& payload);
// The version-1 file of a header and payload (test fixtures and tools).
void encodeVersion1(const SaveHeader& header, const std::vector<uint8_t>& payload,
                    std::vector<uint8_t>& file);

} // namespace SaveContainer

} // namespace Fenmoor
