// Reading a save in a process whose memory is short: the payload's reservation is refused and it
// cannot grow past the budget either.
#include "game/data/save/SaveContainer.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/memory/MemoryBudget.h"
#include "tools/save-codec/SaveCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;
using SaveContainer::DecodeError;

constexpr size_t kCap = size_t{4} << 20;

std::vector<uint8_t> bodyOf(size_t payloadSize) {
    std::vector<uint8_t> file;
    EXPECT_TRUE(SaveContainer::encode(SaveHeader::current(0), std::vector<uint8_t>(payloadSize, 'z'), file));
    return std::vector<uint8_t>(file.begin() + SaveContainer::kHeaderSize, file.end());
}

// A file is refused for what it is, whatever memory is left; a whole one within the cap that
// does not fit finds no memory.
TEST(SaveOutOfMemory, AFileIsRefusedForWhatItIsAndAWholeOneThatDoesNotFitFindsNoMemory) {
    struct Case {
        const char* name;
        size_t payload;
        bool damagedAtTheEnd;
        DecodeError expected; // None: std::bad_alloc
    };
    const Case cases[] = {
        {"over the cap", kCap + 1, false, DecodeError::PayloadTooLarge},
        {"damaged past what fits", kCap / 2, true, DecodeError::DamagedUnit},
        {"whole, within the cap", kCap / 2, false, DecodeError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> body = bodyOf(c.payload);
        if (c.damagedAtTheEnd) {
            body[body.size() - 2] ^= 0x40;
        }
        std::vector<uint8_t> payload;
        DecodeError error = DecodeError::None;
        bool noMemory = false;
        {
            const MemoryBudget::Limit limit(size_t{1} << 20);
            try {
                error = SaveContainer::decodeBody(body.data(), body.size(), payload, kCap);
            } catch (const std::bad_alloc&) {
                noMemory = true;
            }
        }
        EXPECT_EQ(noMemory, c.expected == DecodeError::None);
        EXPECT_EQ(error, c.expected == DecodeError::None ? DecodeError::None : c.expected)
            << SaveContainer::describe(error);
        EXPECT_TRUE(payload.empty());
    }
}

// A payload that finds no room to grow once, where a later growth would find it (the
// reservation for the whole stream is refused, so that each growth asks for memory): what
// inflates after the refusal is only counted, never written on past a stretch left unwritten.
// Each allocation of the decode fails in turn: the payload comes out whole, or not at all.
TEST(SaveOutOfMemory, AfterARefusedGrowthThePayloadIsWholeOrNotGiven) {
    std::vector<uint8_t> original(size_t{256} << 10);
    uint32_t seed = 12345;
    for (uint8_t& byte : original) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>('a' + (seed >> 16) % 26); // no zeros, and little to compress
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(SaveContainer::encode(SaveHeader::current(0), original, file));
    const std::vector<uint8_t> body(file.begin() + SaveContainer::kHeaderSize, file.end());
    int ended = 0;
    bool failureCame = true;
    for (int succeeding = 0; failureCame && succeeding < 100; ++succeeding) {
        SCOPED_TRACE("allocation " + std::to_string(succeeding));
        std::vector<uint8_t> payload;
        DecodeError error = DecodeError::None;
        bool noMemory = false;
        {
            const MemoryBudget::Limit limit(size_t{1} << 20); // room for the growths, not the reservation
            MemoryBudget::failOnThisThreadAfter(succeeding);
            try {
                error = SaveContainer::decodeBody(body.data(), body.size(), payload, kCap);
            } catch (const std::bad_alloc&) {
                noMemory = true;
            }
            failureCame = !MemoryBudget::failureIsPending();
        }
        if (noMemory) {
            ++ended;
        } else {
            EXPECT_EQ(error, DecodeError::None) << SaveContainer::describe(error);
            EXPECT_TRUE(payload == original) << "a payload with a stretch that was never written";
        }
    }
    EXPECT_FALSE(failureCame) << "the decode never got to its end";
    EXPECT_GE(ended, 3) << "the decompressor's state and at least two growths";
}

// The compressor's state is the first thing made after the container's room: without memory for
// any part of it the container finds no memory, as it would for its own room, instead of saying
// that the compressor failed.
TEST(SaveOutOfMemory, ACompressorWithoutMemoryForItsStateFindsNoMemory) {
    const std::vector<uint8_t> payload(size_t{64} << 10, 'z');
    for (int succeeding = 1; succeeding <= 5; ++succeeding) {
        SCOPED_TRACE(succeeding);
        std::vector<uint8_t> file;
        bool encoded = false;
        bool noMemory = false;
        MemoryBudget::failOnThisThreadAfter(succeeding);
        try {
            encoded = SaveContainer::encode(SaveHeader::current(0), payload, file);
        } catch (const std::bad_alloc&) {
            noMemory = true;
        }
        MemoryBudget::failOnThisThreadAfter(-1);
        EXPECT_TRUE(noMemory);
        EXPECT_FALSE(encoded);
    }
}

// The program needs the file and its payload at once; where the process has memory for neither,
// it says so in a line and writes nothing.
TEST(SaveCodecOutOfMemory, AFileTooLargeForTheMemoryLeftEndsWithALineAndStatusOne) {
    Tavrin::Test::ScratchDirectory directory;
    std::vector<uint8_t> file;
    SaveContainer::encodeVersion1(SaveHeader::current(0), std::vector<uint8_t>(size_t{8} << 20, 'p'), file);
    directory.write("c000.bin", file);
    std::string input = (directory.path() / "c000.bin").string();
    std::string output = (directory.path() / "payload.bin").string();
    std::string decode = "decode";
    std::string program = "save-codec";
    char* argv[] = {program.data(), decode.data(), input.data(), output.data()};
    ::testing::internal::CaptureStderr();
    int status = 0;
    {
        const MemoryBudget::Limit limit(size_t{4} << 20);
        status = Tools::runSaveCodec(4, argv);
    }
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(written, "save-codec: not enough memory to decode " + input + "\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace
} // namespace Fenmoor::Test
