#include "game/data/save/SaveContainer.h"

#include "game/data/save/SaveScrambling.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Fenmoor::SaveContainer {

namespace {

constexpr size_t kUnitSize = 4;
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

// False for a unit whose halves disagree or whose product is no byte times the multiplier.
bool takeUnit(const uint8_t* in, uint8_t& byte) {
    const uint16_t keyed = static_cast<uint16_t>(in[0] | in[1] << 8);
    const uint16_t product = static_cast<uint16_t>(in[2] | in[3] << 8);
    if ((keyed ^ SaveScrambling::kUnitKey) != product || product % SaveScrambling::kUnitMultiplier != 0 ||
        product / SaveScrambling::kUnitMultiplier > 0xFF) {
        return false;
    }
    byte = static_cast<uint8_t>(product / SaveScrambling::kUnitMultiplier);
    return true;
}

DecodeError inflateStream(const std::vector<uint8_t>& stream, std::vector<uint8_t>& payload,
                          size_t maxPayload, Trailing trailing) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return DecodeError::DamagedStream;
    }
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    DecodeError error = DecodeError::None;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        const size_t filled = payload.size();
        if (filled >= maxPayload + 1) {
            error = DecodeError::PayloadTooLarge;
            break;
        }
        // Grow by the chunk, but never past one byte beyond the cap: that byte shows an excess.
        const size_t room = std::min(std::max(filled, kChunkSize), maxPayload + 1 - filled);
        payload.resize(filled + room);
        z.next_out = payload.data() + filled;
        z.avail_out = static_cast<uInt>(room);
        result = inflate(&z, Z_NO_FLUSH);
        payload.resize(filled + (room - z.avail_out));
        if (result == Z_BUF_ERROR || (result == Z_OK && z.avail_in == 0 && z.avail_out != 0)) {
            error = DecodeError::StreamEndsEarly;
            break;
        }
        if (result != Z_OK && result != Z_STREAM_END) {
            error = DecodeError::DamagedStream;
            break;
        }
    }
    if (error == DecodeError::None && payload.size() > maxPayload) {
        error = DecodeError::PayloadTooLarge;
    }
    if (error == DecodeError::None && z.avail_in != 0 && trailing == Trailing::Refuse) {
        error = DecodeError::TrailingData;
    }
    if (inflateEnd(&z) != Z_OK && error == DecodeError::None) {
        error = DecodeError::DamagedStream;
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
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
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
    std::vector<uint8_t> stream(units);
    for (size_t i = 0; i < units; ++i) {
        if (!takeUnit(body + i * kUnitSize, stream[i])) {
            return DecodeError::DamagedUnit;
        }
    }
    const DecodeError error = inflateStream(stream, payload, maxPayload, trailing);
    if (error != DecodeError::None) {
        payload.clear();
        return error;
    }
    scrambleBytes(payload.data(), payload.size());
    return DecodeError::None;
}

DecodeError decode(const uint8_t* file, size_t size, SaveHeader& header, std::vector<uint8_t>& payload,
                   uint8_t expectedVersion, Trailing trailing) {
    payload.clear();
    if (size < kHeaderSize) {
        return DecodeError::ShortHeader;
    }
    header = readHeader(file);
    if (header.version != expectedVersion) {
        if (expectedVersion != SaveHeader::kCurrentVersion) {
            return DecodeError::WrongVersion;
        }
        return header.version == 0 || header.version > SaveHeader::kCurrentVersion
                   ? DecodeError::BadVersion
                   : DecodeError::LegacyVersion;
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
