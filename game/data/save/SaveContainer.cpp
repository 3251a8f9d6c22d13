#include "game/data/save/SaveContainer.h"

#include "game/data/save/SaveScrambling.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Fenmoor::SaveContainer {

namespace {

constexpr size_t kUnitSize = 4;

// zlib takes its memory as the program's own allocations do, so that a compressor or decompressor
// without memory for its state fails as they would (std::bad_alloc, "not enough memory"), and a
// budget on them reaches it too.
voidpf zlibAllocate(voidpf, uInt items, uInt size) {
    void* block = ::operator new(static_cast<size_t>(items) * size, std::nothrow);
    return block != nullptr ? block : Z_NULL;
}
void zlibFree(voidpf, voidpf block) {
    ::operator delete(block);
}
constexpr size_t kChunkSize = 1024;

// The largest zlib stream a payload within the cap can compress to.
const size_t kMaxStreamSize = compressBound(static_cast<uLong>(kMaxPayloadSize));

void scrambleBytes(uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        bytes[i] ^= SaveScrambling::kHeaderKey;
    }
}

void putUnit(uint8_t* out, uint8_t byte) {
    const uint16_t product = static_cast<uint16_t>(byte * SaveScrambling::kUnitMultiplier);
    const uint16_t keyed = product ^ SaveScrambling::kUnitKey;
    out[0] = static_cast<uint8_t>(keyed);
    out[1] = static_cast<uint8_t>(keyed >> 8);
    out[2] = static_cast<uint8_t>(product);
    out[3] = static_cast<uint8_t>(product >> 8);
}

// The inverse of the unit multiplier modulo 2^16 (it is odd): multiplying a product by it gives
// back the byte, and gives a value above 0xFF for every product that is no byte times the
// multiplier, since such a value times the multiplier would be that product.
constexpr uint16_t inverseOfMultiplier() {
    const uint32_t multiplier = SaveScrambling::kUnitMultiplier;
    uint32_t inverse = multiplier; // right in the lowest 3 bits; each step doubles that
    for (int step = 0; step < 4; ++step) {
        inverse = (inverse * (2u - multiplier * inverse)) & 0xFFFFu;
    }
    return static_cast<uint16_t>(inverse);
}
constexpr uint16_t kUnitInverse = inverseOfMultiplier();
static_assert(((uint32_t{kUnitInverse} * SaveScrambling::kUnitMultiplier) & 0xFFFFu) == 1);
static_assert(SaveScrambling::kUnitMultiplier * 0xFF <= 0xFFFF, "a product must fit its half");

// Decodes `count` units into their bytes (`out` may be null to check them only). False when a
// unit's halves disagree or its product is no byte times the multiplier. No branch per unit, so
// the loop runs on vectors: the whole body passes through it.
bool takeUnits(const uint8_t* in, size_t count, uint8_t* out) {
    // Every value is a 16-bit half, so that the vectors hold eight of them. The product is
    // multiplied unsigned: a damaged unit's would overflow the int both halves promote to.
    uint16_t damage = 0;
    for (size_t i = 0; i < count; ++i, in += kUnitSize) {
        const auto keyed = static_cast<uint16_t>(in[0] | in[1] << 8);
        const auto product = static_cast<uint16_t>(in[2] | in[3] << 8);
        const auto byte = static_cast<uint16_t>(uint32_t{product} * kUnitInverse);
        damage |= static_cast<uint16_t>(keyed ^ SaveScrambling::kUnitKey ^ product) |
                  static_cast<uint16_t>(byte >> 8);
        if (out != nullptr) {
            out[i] = static_cast<uint8_t>(byte);
        }
    }
    return damage == 0;
}

// The compressed stream, decoded from the body's units a slice at a time as inflate asks for it:
// no copy of the whole stream is made.
class UnitSource {
public:
    UnitSource(const uint8_t* units, size_t count) : m_units(units), m_count(count) {}

    bool exhausted() const { return m_taken == m_count; }
    // Gives inflate the next slice; false (nothing given) when a unit of it is damaged.
    bool refill(z_stream& z) {
        const size_t take = std::min(sizeof m_slice, m_count - m_taken);
        if (!takeUnits(m_units + m_taken * kUnitSize, take, m_slice)) {
            return false;
        }
        m_taken += take;
        z.next_in = m_slice;
        z.avail_in = static_cast<uInt>(take);
        return true;
    }
    // Whether the units no slice has taken yet are all intact.
    bool restIntact() const { return takeUnits(m_units + m_taken * kUnitSize, m_count - m_taken, nullptr); }

private:
    const uint8_t* m_units;
    size_t m_count;
    size_t m_taken = 0;
    uint8_t m_slice[16 * 1024];
};

// The most a deflate stream can inflate to per byte: a match of 258 bytes coded in two bits.
constexpr size_t kMaxInflateRatio = 1032;
// The payload's room grows by at most this much at a time: each stretch is zero-filled (the
// vector knows no other way to grow) just before inflate writes it, so what is filled past the
// payload's end stays small.
constexpr size_t kMaxStep = 64 * 1024;

// The payload's size after its next growth: the first stretch from the stream's size, each
// later one as long as what is filled, up to kMaxStep.
size_t nextRoom(size_t filled, size_t streamSize, size_t limit) {
    const size_t first = std::min(std::max(streamSize * 4, size_t{4} * 1024), kMaxStep);
    const size_t step = filled == 0 ? first : std::min(std::max(filled, first), kMaxStep);
    return std::min(filled + step, limit);
}

// Capacity for the most the stream can inflate to (up to the limit), taken at once so that the
// payload never moves while it grows: no copy of what is filled, and no page touched beyond
// what is filled (a game's payload may inflate hundreds of times over). Only address space is
// taken; where even that is refused the payload grows the usual way.
void reserveForStream(std::vector<uint8_t>& payload, size_t streamSize, size_t limit) {
    const size_t most = streamSize > limit / kMaxInflateRatio ? limit : streamSize * kMaxInflateRatio + 1;
    try {
        payload.reserve(std::min(most, limit));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

// Gives the payload `size` bytes of room; false when there is no memory for them (the
// reservation was refused and growing means a larger block and a copy).
bool grow(std::vector<uint8_t>& payload, size_t size) {
    try {
        payload.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Inflates the units' stream into `payload`, unscrambling each stretch as soon as inflate has
// written it. The output never gets room beyond one byte past the cap: that byte shows an excess.
// Where the payload finds no more memory the rest is inflated into a scratch stretch and only
// counted: a file that must be refused (too large a payload, damage further on) is refused as it
// would be with memory to spare; a whole one within the cap throws std::bad_alloc.
DecodeError inflateUnits(const uint8_t* units, size_t count, std::vector<uint8_t>& payload, size_t maxPayload,
                         Trailing trailing) {
    z_stream z{};
    z.zalloc = zlibAllocate;
    z.zfree = zlibFree;
    const int started = inflateInit(&z);
    if (started == Z_MEM_ERROR) {
        throw std::bad_alloc();
    }
    if (started != Z_OK) {
        return DecodeError::DamagedStream;
    }
    UnitSource source(units, count);
    const size_t limit = maxPayload + 1;
    reserveForStream(payload, count, limit);
    uint8_t scratch[4096];
    bool counting = false; // no memory for more of the payload: the output goes to the scratch
    size_t filled = 0;
    DecodeError error = DecodeError::None;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (z.avail_in == 0 && !source.exhausted() && !source.refill(z)) {
            error = DecodeError::DamagedUnit;
            break;
        }
        if (z.avail_out == 0) {
            if (filled >= limit) {
                error = DecodeError::PayloadTooLarge;
                break;
            }
            const size_t size = nextRoom(filled, count, limit);
            counting = counting || !grow(payload, size);
            z.next_out = counting ? scratch : payload.data() + filled;
            z.avail_out =
                static_cast<uInt>(counting ? std::min(sizeof scratch, size - filled) : size - filled);
        }
        uint8_t* const start = z.next_out;
        result = inflate(&z, Z_NO_FLUSH);
        const size_t written = static_cast<size_t>(z.next_out - start);
        if (!counting) {
            scrambleBytes(start, written);
        }
        filled += written;
        const bool inputEnds = z.avail_in == 0 && source.exhausted();
        if (result == Z_BUF_ERROR || (result == Z_OK && inputEnds && z.avail_out != 0)) {
            error = DecodeError::StreamEndsEarly;
            break;
        }
        if (result == Z_MEM_ERROR) {
            inflateEnd(&z);
            throw std::bad_alloc();
        }
        if (result != Z_OK && result != Z_STREAM_END) {
            error = DecodeError::DamagedStream;
            break;
        }
    }
    if (!counting) {
        payload.resize(filled);
    }
    if (error == DecodeError::None && filled > maxPayload) {
        error = DecodeError::PayloadTooLarge;
    }
    if (error == DecodeError::None && (z.avail_in != 0 || !source.exhausted()) &&
        trailing == Trailing::Refuse) {
        error = DecodeError::TrailingData;
    }
    if (inflateEnd(&z) != Z_OK && error == DecodeError::None) {
        error = DecodeError::DamagedStream;
    }
    // Every unit is checked, also those after the stream's end or after a failure: a damaged
    // unit anywhere is what the file is refused for.
    if (error != DecodeError::DamagedUnit && !source.restIntact()) {
        error = DecodeError::DamagedUnit;
    }
    if (error == DecodeError::None && counting) {
        std::vector<uint8_t>().swap(payload);
        throw std::bad_alloc();
    }
    return error;
}

} // namespace

size_t maxBodySize() {
    return kUnitSize * kMaxStreamSize + kUnitSize - 1;
}

const char* describe(DecodeError error) {
    switch (error) {
    case DecodeError::None:
        return "";
    case DecodeError::ShortHeader:
        return "the file is shorter than its 16-byte header";
    case DecodeError::BadVersion:
        return "the header's format version is not one this program knows";
    case DecodeError::BadMagic:
        return "the header does not start with \"PLYR\"";
    case DecodeError::LegacyVersion:
        return "the file is in an older save format (versions 1 to 5)";
    case DecodeError::WrongVersion:
        return "the header's format version is not the one expected";
    case DecodeError::BodyTooLarge:
        return "the body is larger than any save can be";
    case DecodeError::DamagedUnit:
        return "a 4-byte unit of the body is damaged";
    case DecodeError::StreamEndsEarly:
        return "the compressed body ends before its end mark (truncated file)";
    case DecodeError::DamagedStream:
        return "the compressed body is damaged";
    case DecodeError::TrailingData:
        return "data follows the end of the compressed body";
    case DecodeError::PayloadTooLarge:
        return "the payload would exceed 64 MiB";
    }
    return "unknown error";
}

void scrambleHeader(uint8_t (&bytes)[kHeaderSize]) {
    scrambleBytes(bytes, kHeaderSize);
}

SaveHeader readHeader(const uint8_t* scrambled) {
    uint8_t bytes[kHeaderSize];
    std::memcpy(bytes, scrambled, kHeaderSize);
    scrambleHeader(bytes);
    SaveHeader header;
    std::memcpy(&header, bytes, kHeaderSize);
    return header;
}

DecodeError checkHeader(const SaveHeader& header) {
    if (header.version == 0 || header.version > SaveHeader::kCurrentVersion) {
        return DecodeError::BadVersion;
    }
    if (header.version != SaveHeader::kCurrentVersion) {
        return DecodeError::LegacyVersion;
    }
    return header.hasMagic() ? DecodeError::None : DecodeError::BadMagic;
}

bool encode(const SaveHeader& header, const std::vector<uint8_t>& payload, std::vector<uint8_t>& file) {
    // Room for the largest possible stream is reserved but not touched: pages beyond what the
    // real stream fills are never faulted in.
    file.clear();
    file.reserve(kHeaderSize + kUnitSize * compressBound(static_cast<uLong>(payload.size())));
    uint8_t headerBytes[kHeaderSize];
    std::memcpy(headerBytes, &header, kHeaderSize);
    scrambleHeader(headerBytes);
    file.insert(file.end(), headerBytes, headerBytes + kHeaderSize);

    z_stream z{};
    z.zalloc = zlibAllocate;
    z.zfree = zlibFree;
    const int started = deflateInit(&z, Z_DEFAULT_COMPRESSION);
    if (started == Z_MEM_ERROR) {
        throw std::bad_alloc();
    }
    if (started != Z_OK) {
        return false;
    }
    // The payload is scrambled a slice at a time on its way in; the caller's bytes stay as
    // they are.
    uint8_t slice[16 * 1024];
    uint8_t chunk[kChunkSize];
    size_t offset = 0;
    int result = Z_OK;
    bool finishing = false;
    while (result == Z_OK) {
        if (z.avail_in == 0 && !finishing) {
            const size_t take = std::min(sizeof slice, payload.size() - offset);
            if (take != 0) {
                std::memcpy(slice, payload.data() + offset, take);
                scrambleBytes(slice, take);
            }
            offset += take;
            finishing = offset == payload.size();
            z.next_in = slice;
            z.avail_in = static_cast<uInt>(take);
        }
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        result = deflate(&z, finishing ? Z_FINISH : Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            break;
        }
        const size_t produced = sizeof chunk - z.avail_out;
        const size_t filled = file.size();
        file.resize(filled + kUnitSize * produced);
        uint8_t* out = file.data() + filled;
        for (size_t i = 0; i < produced; ++i, out += kUnitSize) {
            putUnit(out, chunk[i]);
        }
        if (result == Z_BUF_ERROR) {
            // No progress was possible: only more input helps, and it comes next round.
            result = finishing ? Z_STREAM_ERROR : Z_OK;
        }
    }
    const bool ended = deflateEnd(&z) == Z_OK;
    return result == Z_STREAM_END && ended;
}

DecodeError decodeBody(const uint8_t* body, size_t size, std::vector<uint8_t>& payload, size_t maxPayload,
                       Trailing trailing) {
    payload.clear();
    const size_t units = size / kUnitSize;
    if (units > kMaxStreamSize) {
        return DecodeError::BodyTooLarge;
    }
    const DecodeError error = inflateUnits(body, units, payload, maxPayload, trailing);
    if (error != DecodeError::None) {
        std::vector<uint8_t>().swap(payload); // gives its room back too
        return error;
    }
    return DecodeError::None;
}

DecodeError decode(const uint8_t* file, size_t size, SaveHeader& header, std::vector<uint8_t>& payload,
                   uint8_t expectedVersion, Trailing trailing) {
    payload.clear();
    if (size < kHeaderSize) {
        return DecodeError::ShortHeader;
    }
    header = readHeader(file);
    if (expectedVersion == SaveHeader::kCurrentVersion) {
        if (const DecodeError error = checkHeader(header); error != DecodeError::None) {
            return error;
        }
    } else if (header.version != expectedVersion) {
        return DecodeError::WrongVersion;
    }
    return decodeBody(file + kHeaderSize, size - kHeaderSize, payload, kMaxPayloadSize, trailing);
}

DecodeError decodeVersion1(const uint8_t* file, size_t size, SaveHeader& header,
                           std::vector<uint8_t>& payload) {
    payload.clear();
    if (size < kHeaderSize) {
        return DecodeError::ShortHeader;
    }
    if (size - kHeaderSize > kMaxPayloadSize) {
        return DecodeError::PayloadTooLarge;
    }
    header = readHeader(file);
    payload.assign(file + kHeaderSize, file + size);
    scrambleBytes(payload.data(), payload.size());
    return DecodeError::None;
}

void encodeVersion1(const SaveHeader& header, const std::vector<uint8_t>& payload,
                    std::vector<uint8_t>& file) {
    file.resize(kHeaderSize);
    std::memcpy(file.data(), &header, kHeaderSize);
    file.insert(file.end(), payload.begin(), payload.end());
    scrambleBytes(file.data(), file.size());
}

} // namespace Fenmoor::SaveContainer
