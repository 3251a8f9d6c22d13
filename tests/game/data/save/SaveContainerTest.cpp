// The bytes of the save container: a known answer for fixed constants, and every way a
// damaged file must be refused.
#include "game/data/save/SaveContainer.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Fenmoor;
using SaveContainer::DecodeError;

const std::vector<uint8_t> kPayload = {'F', 'e', 'n', 'm', 'o',  'o',  'r', ' ',
                                       's', 'a', 'v', 'e', 0x00, 0x01, 0xFF};

// The container of kPayload under header "PLYR", version 6, tick 0x5A, computed outside this
// code from the format's definition and the scrambling constants.
const std::vector<uint8_t> kContainer = {
    0xF7, 0xEB, 0xFE, 0xF5, 0xA1, 0xFD, 0xA7, 0xA7, 0xA7, 0xA7, 0xA7, 0xA7, 0xA7, 0xA7, 0xA7, 0xA7,
    0xA6, 0x15, 0x98, 0x49, 0x92, 0x03, 0xAC, 0x5F, 0x51, 0x17, 0x6F, 0x4B, 0xA6, 0x15, 0x98, 0x49,
    0x76, 0xD2, 0x48, 0x8E, 0xEA, 0xD7, 0xD4, 0x8B, 0x9B, 0x3B, 0xA5, 0x67, 0x99, 0x57, 0xA7, 0x0B,
    0xD5, 0x4B, 0xEB, 0x17, 0x88, 0x36, 0xB6, 0x6A, 0xA0, 0x33, 0x9E, 0x6F, 0x7D, 0x66, 0x43, 0x3A,
    0xCB, 0x7E, 0xF5, 0x22, 0x60, 0x14, 0x5E, 0x48, 0xF3, 0xCF, 0xCD, 0x93, 0xAE, 0x23, 0x90, 0x7F,
    0x54, 0xC8, 0x6A, 0x94, 0xCF, 0x61, 0xF1, 0x3D, 0x53, 0x56, 0x6D, 0x0A, 0x3E, 0x5C, 0x00, 0x00,
    0x52, 0x64, 0x6C, 0x38, 0xDC, 0x27, 0xE2, 0x7B, 0x1C, 0x5A, 0x22, 0x06, 0x7F, 0xCA, 0x41, 0x96,
};

TEST(SaveContainer, EncodesTheKnownBytesAndDecodesThemBack) {
    std::vector<uint8_t> file;
    ASSERT_TRUE(SaveContainer::encode(SaveHeader::current(0x5A), kPayload, file));
    EXPECT_EQ(file, kContainer);

    SaveHeader header;
    std::vector<uint8_t> payload;
    ASSERT_EQ(SaveContainer::decode(kContainer.data(), kContainer.size(), header, payload),
              DecodeError::None);
    EXPECT_EQ(payload, kPayload);
    EXPECT_TRUE(header.hasMagic());
    EXPECT_EQ(header.version, 6);
    EXPECT_EQ(header.tick, 0x5A);
}

TEST(SaveContainer, PayloadsOfEverySizeRoundTrip) {
    // Empty, one byte, and sizes around the slices the payload is compressed in.
    for (const size_t size : {0u, 1u, 16383u, 16384u, 16385u, 100000u}) {
        std::vector<uint8_t> original(size);
        uint32_t x = 7;
        for (uint8_t& byte : original) {
            x = x * 1103515245u + 12345u;
            byte = static_cast<uint8_t>((x >> 16) % 40);
        }
        std::vector<uint8_t> file;
        ASSERT_TRUE(SaveContainer::encode(SaveHeader::current(0), original, file));
        SaveHeader header;
        std::vector<uint8_t> payload{1, 2, 3};
        EXPECT_EQ(SaveContainer::decode(file.data(), file.size(), header, payload), DecodeError::None)
            << size;
        EXPECT_EQ(payload, original) << size;
    }
}

TEST(SaveContainer, PayloadsThatInflateHundredsOfTimesOverRoundTrip) {
    // A game's payload is mostly zeros: its stream is a few hundredths of a percent of it, and the
    // payload grows in many stretches within the room taken for it at once. Sizes around a
    // stretch's end, and one as large as the demo's save.
    for (const size_t size : {65535u, 65536u, 65537u, 1900000u}) {
        std::vector<uint8_t> original(size, 0);
        for (size_t at = 0; at < size; at += 4099) {
            original[at] = static_cast<uint8_t>(at / 4099);
        }
        std::vector<uint8_t> file;
        ASSERT_TRUE(SaveContainer::encode(SaveHeader::current(0), original, file));
        ASSERT_LT(file.size(), size / 50) << size;
        SaveHeader header;
        std::vector<uint8_t> payload;
        EXPECT_EQ(SaveContainer::decode(file.data(), file.size(), header, payload), DecodeError::None)
            << size;
        EXPECT_EQ(payload, original) << size;
    }
}

TEST(SaveContainer, TrailingBytesShortOfAUnitAreIgnored) {
    for (size_t extra = 1; extra <= 3; ++extra) {
        std::vector<uint8_t> file = kContainer;
        file.insert(file.end(), extra, 0xEE);
        SaveHeader header;
        std::vector<uint8_t> payload;
        EXPECT_EQ(SaveContainer::decode(file.data(), file.size(), header, payload), DecodeError::None)
            << extra;
        EXPECT_EQ(payload, kPayload);
    }
}

// One damaged form of kContainer and the refusal it must meet.
struct Damage {
    const char* name;
    void (*apply)(std::vector<uint8_t>& file);
    DecodeError expected;
};

void setVersion(std::vector<uint8_t>& file, uint8_t version) {
    file[4] = version ^ 0xA7;
}

const Damage kDamages[] = {
    {"flipped bit in a unit", [](std::vector<uint8_t>& f) { f[16 + 4 * 5 + 2] ^= 0x10; },
     DecodeError::DamagedUnit},
    {"flipped bit in both halves alike",
     [](std::vector<uint8_t>& f) {
         f[16 + 4 * 5] ^= 0x01;
         f[16 + 4 * 5 + 2] ^= 0x01;
     },
     DecodeError::DamagedUnit},
    {"a unit whose halves agree on the largest product, no byte's",
     [](std::vector<uint8_t>& f) {
         const uint16_t product = 0xFFFF;
         const uint16_t keyed = product ^ 0x5C3E;
         const uint8_t unit[] = {uint8_t(keyed), uint8_t(keyed >> 8), uint8_t(product),
                                 uint8_t(product >> 8)};
         std::copy(std::begin(unit), std::end(unit), f.begin() + 16 + 4 * 5);
     },
     DecodeError::DamagedUnit},
    {"truncated body", [](std::vector<uint8_t>& f) { f.resize(f.size() - 4 * 6); },
     DecodeError::StreamEndsEarly},
    {"header only", [](std::vector<uint8_t>& f) { f.resize(16); }, DecodeError::StreamEndsEarly},
    {"shorter than the header", [](std::vector<uint8_t>& f) { f.resize(15); }, DecodeError::ShortHeader},
    {"version 0", [](std::vector<uint8_t>& f) { setVersion(f, 0); }, DecodeError::BadVersion},
    {"version 7", [](std::vector<uint8_t>& f) { setVersion(f, 7); }, DecodeError::BadVersion},
    {"version 5", [](std::vector<uint8_t>& f) { setVersion(f, 5); }, DecodeError::LegacyVersion},
    {"one bit of the magic", [](std::vector<uint8_t>& f) { f[0] ^= 0x01; }, DecodeError::BadMagic},
    {"garbage after the stream's end",
     [](std::vector<uint8_t>& f) {
         // A well-formed unit holding the byte 0.
         f.insert(f.end(), {0x3E, 0x5C, 0x00, 0x00});
     },
     DecodeError::TrailingData},
    {"damaged checksum",
     [](std::vector<uint8_t>& f) {
         // The last unit is the checksum's last byte: 0xF5 becomes 0xF4.
         const uint16_t product = 0xF4 * 0x9D;
         const uint16_t keyed = product ^ 0x5C3E;
         f.resize(f.size() - 4);
         f.insert(f.end(), {uint8_t(keyed), uint8_t(keyed >> 8), uint8_t(product), uint8_t(product >> 8)});
     },
     DecodeError::DamagedStream},
};

class SaveContainerDamage : public testing::TestWithParam<Damage> {};

TEST_P(SaveContainerDamage, IsRefusedAndLeavesNoPayload) {
    std::vector<uint8_t> file = kContainer;
    GetParam().apply(file);
    SaveHeader header;
    std::vector<uint8_t> payload{1};
    EXPECT_EQ(SaveContainer::decode(file.data(), file.size(), header, payload), GetParam().expected);
    EXPECT_TRUE(payload.empty());
    EXPECT_STRNE(SaveContainer::describe(GetParam().expected), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveContainerDamage, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return Tavrin::Test::caseName(std::string_view(info.param.name));
                         });

TEST(SaveContainer, DecompressionStopsAtTheCap) {
    EXPECT_EQ(SaveContainer::kMaxPayloadSize, 64u * 1024 * 1024);
    // A small cap shows the boundary without inflating 64 MiB.
    const size_t cap = 5000;
    std::vector<uint8_t> file;
    for (const size_t size : {cap, cap + 1, 3 * cap}) {
        ASSERT_TRUE(SaveContainer::encode(SaveHeader::current(0), std::vector<uint8_t>(size, 0), file));
        std::vector<uint8_t> payload;
        const DecodeError error = SaveContainer::decodeBody(file.data() + SaveContainer::kHeaderSize,
                                                            file.size() - 16, payload, cap);
        EXPECT_EQ(error, size <= cap ? DecodeError::None : DecodeError::PayloadTooLarge) << size;
        EXPECT_EQ(payload.size(), size <= cap ? size : 0u);
    }
}

// Refusals that depend on where in a long body the damage lies: a body is read a part at a time,
// and each refusal must stay the one a whole reading gives. Two payloads: one whose stream spans
// many units' worth of slices, and one of zeros that inflates to far more than its stream.
std::vector<uint8_t> noisyPayload() {
    std::vector<uint8_t> payload(100000);
    uint32_t x = 11;
    for (uint8_t& byte : payload) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<uint8_t>((x >> 16) % 40);
    }
    return payload;
}

std::vector<uint8_t> zeroPayload() {
    return std::vector<uint8_t>(120000, 0);
}

// The unit at the stream's byte `index` (negative: from the end) made to hold `byte`.
void setStreamByte(std::vector<uint8_t>& file, long index, uint8_t byte) {
    const long units = static_cast<long>((file.size() - 16) / 4);
    const size_t at = 16 + 4 * static_cast<size_t>(index < 0 ? units + index : index);
    const uint16_t product = static_cast<uint16_t>(byte * 0x9D);
    const uint16_t keyed = product ^ 0x5C3E;
    file[at] = uint8_t(keyed);
    file[at + 1] = uint8_t(keyed >> 8);
    file[at + 2] = uint8_t(product);
    file[at + 3] = uint8_t(product >> 8);
}

// The stream byte at `index` made another byte, in a well-formed unit.
void changeStreamByte(std::vector<uint8_t>& file, long index) {
    const long units = static_cast<long>((file.size() - 16) / 4);
    const size_t at = 16 + 4 * static_cast<size_t>(index < 0 ? units + index : index);
    const uint8_t byte = static_cast<uint8_t>((file[at + 2] | file[at + 3] << 8) / 0x9D);
    setStreamByte(file, index, static_cast<uint8_t>(byte ^ 0x5A));
}

void damageUnit(std::vector<uint8_t>& file, long index) {
    const long units = static_cast<long>((file.size() - 16) / 4);
    file[16 + 4 * static_cast<size_t>(index < 0 ? units + index : index) + 2] ^= 0x10;
}

// 20000 well-formed units after the stream's end, the last of them damaged.
void appendUnitsEndingDamaged(std::vector<uint8_t>& file) {
    file.insert(file.end(), 4 * 20000, 0);
    for (long i = 1; i <= 20000; ++i) {
        setStreamByte(file, -i, 0x33);
    }
    damageUnit(file, -1);
}

// The body is read 16 KiB of units at a time.
constexpr size_t kSliceUnits = 16 * 1024;

// A prefix of the noisy payload whose stream is exactly two slices long, so that inflate ends
// the stream with nothing left in the slice it was given (looked for once, by the stream's
// length, so that it holds whatever the compressor gives).
std::vector<uint8_t> payloadEndingOnASlice() {
    static const std::vector<uint8_t> payload = [] {
        const std::vector<uint8_t> noise = noisyPayload();
        const auto prefix = [&](size_t n) {
            return std::vector<uint8_t>(noise.begin(), noise.begin() + long(n));
        };
        const auto streamSize = [&](size_t n) {
            std::vector<uint8_t> file;
            EXPECT_TRUE(SaveContainer::encode(SaveHeader::current(0), prefix(n), file));
            return (file.size() - 16) / 4;
        };
        size_t low = 1;
        size_t high = noise.size();
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (streamSize(middle) < 2 * kSliceUnits) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        for (size_t n = low > 64 ? low - 64 : 1; n < low + 64 && n <= noise.size(); ++n) {
            if (streamSize(n) == 2 * kSliceUnits) {
                return prefix(n);
            }
        }
        return std::vector<uint8_t>{};
    }();
    return payload;
}

// Intact units after a stream that ends on a slice boundary.
void appendUnitsAfterASlice(std::vector<uint8_t>& file) {
    EXPECT_EQ((file.size() - 16) / 4, 2 * kSliceUnits) << "the stream does not end on a slice";
    file.insert(file.end(), 4 * 100, 0);
    for (long i = 1; i <= 100; ++i) {
        setStreamByte(file, -i, 0x33);
    }
}

struct LongBodyCase {
    const char* name;
    std::vector<uint8_t> (*payload)();
    void (*apply)(std::vector<uint8_t>& file);
    size_t cap;
    SaveContainer::Trailing trailing;
    DecodeError expected;
};

const LongBodyCase kLongBodyCases[] = {
    {"intact", noisyPayload, [](std::vector<uint8_t>&) {}, SaveContainer::kMaxPayloadSize,
     SaveContainer::Trailing::Refuse, DecodeError::None},
    {"damaged unit near the end", noisyPayload, [](std::vector<uint8_t>& f) { damageUnit(f, -100); },
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Refuse, DecodeError::DamagedUnit},
    {"damaged unit long after a damaged stream header", noisyPayload,
     [](std::vector<uint8_t>& f) {
         changeStreamByte(f, 0);
         damageUnit(f, -10);
     },
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Refuse, DecodeError::DamagedUnit},
    {"damaged stream", noisyPayload, [](std::vector<uint8_t>& f) { changeStreamByte(f, 100); },
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Refuse, DecodeError::DamagedStream},
    {"damaged unit long after the stream's end, trailing ignored", noisyPayload, appendUnitsEndingDamaged,
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Ignore, DecodeError::DamagedUnit},
    {"damaged unit long after the stream's end", noisyPayload, appendUnitsEndingDamaged,
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Refuse, DecodeError::DamagedUnit},
    {"units after the stream's end, trailing ignored", noisyPayload,
     [](std::vector<uint8_t>& f) {
         f.insert(f.end(), 4 * 20000, 0);
         for (long i = 1; i <= 20000; ++i) {
             setStreamByte(f, -i, 0x33);
         }
     },
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Ignore, DecodeError::None},
    {"intact units after a stream ending on a slice boundary", payloadEndingOnASlice, appendUnitsAfterASlice,
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Refuse, DecodeError::TrailingData},
    {"intact units after a stream ending on a slice boundary, trailing ignored", payloadEndingOnASlice,
     appendUnitsAfterASlice, SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Ignore,
     DecodeError::None},
    {"body cut after 16384 units", noisyPayload, [](std::vector<uint8_t>& f) { f.resize(16 + 4 * 16384); },
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Refuse, DecodeError::StreamEndsEarly},
    {"body cut after 32768 units and a half", noisyPayload,
     [](std::vector<uint8_t>& f) { f.resize(16 + 4 * 32768 + 2); }, SaveContainer::kMaxPayloadSize,
     SaveContainer::Trailing::Refuse, DecodeError::StreamEndsEarly},
    {"payload at a cap it reaches after growing", zeroPayload, [](std::vector<uint8_t>&) {}, 120000,
     SaveContainer::Trailing::Refuse, DecodeError::None},
    {"payload one byte over a cap it reaches after growing", zeroPayload, [](std::vector<uint8_t>&) {},
     119999, SaveContainer::Trailing::Refuse, DecodeError::PayloadTooLarge},
    {"stream damaged past the cap", zeroPayload, [](std::vector<uint8_t>& f) { changeStreamByte(f, -2); },
     100000, SaveContainer::Trailing::Refuse, DecodeError::PayloadTooLarge},
    {"stream damaged before the cap", zeroPayload, [](std::vector<uint8_t>& f) { changeStreamByte(f, -2); },
     SaveContainer::kMaxPayloadSize, SaveContainer::Trailing::Refuse, DecodeError::DamagedStream},
};

class SaveContainerLongBody : public testing::TestWithParam<LongBodyCase> {};

TEST_P(SaveContainerLongBody, IsRefusedAsAWholeReadingRefusesIt) {
    const std::vector<uint8_t> original = GetParam().payload();
    std::vector<uint8_t> file;
    ASSERT_TRUE(SaveContainer::encode(SaveHeader::current(0), original, file));
    GetParam().apply(file);
    std::vector<uint8_t> payload{1};
    EXPECT_EQ(SaveContainer::decodeBody(file.data() + 16, file.size() - 16, payload, GetParam().cap,
                                        GetParam().trailing),
              GetParam().expected);
    if (GetParam().expected == DecodeError::None) {
        EXPECT_EQ(payload, original);
    } else {
        EXPECT_TRUE(payload.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveContainerLongBody, testing::ValuesIn(kLongBodyCases),
                         [](const testing::TestParamInfo<LongBodyCase>& info) {
                             return Tavrin::Test::caseName(std::string_view(info.param.name));
                         });

} // namespace
