/*
 * Tests TvPackedStreamReader on archives that ArchiveBuilder writes to a scratch directory. A
 * reader mounts a list of them by bare file name, then serves one open entry at a time: open,
 * position and read, close. openArchives returns 0 on success and kArchiveMountFailed otherwise,
 * with the file and the reason kept in the reader. The tests cover name lookup and overriding,
 * reads from file and from memory, damaged images, and readers that share one mount.
 */
#include "engine/archive/PackedStreamReader.h"
#include "engine/archive/ArchiveName.h"
#include "engine/system/Text.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace Tavrin;
using FileArchiver::kArchiveMountFailed;
using FileArchiver::TvPackedStreamReader;
using Tavrin::Test::ArchiveBuilder;
using Bytes = std::vector<uint8_t>;

// Byte i is seed + 7 * i, cut to 8 bits; with seed 3, byte 10 is 73 and byte 37 is 262 - 256 = 6.
// The values repeat after 256 bytes and not sooner, so a read from a slightly wrong offset shows.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return bytes;
}

// Reads the whole entry, which is what size 0 asks for. close() has to follow, because a reader
// refuses to open an entry while another is open. A failed open is recorded by EXPECT and the test
// goes on.
Bytes readAll(TvPackedStreamReader& reader, const std::u16string& name) {
    Bytes bytes;
    EXPECT_TRUE(reader.open(name)) << Utility::narrow(name);
    reader.readBuffer(bytes, 0);
    reader.close();
    return bytes;
}

class PackedStreamReaderTest : public testing::Test {
protected:
    Tavrin::Test::ScratchDirectory m_dir;
};

TEST_F(PackedStreamReaderTest, LaterArchivesOverrideEarlierOnes) {
    const char* names[] = {"d000.bin", "d100.bin", "d200.bin", "d300.bin",
                           "d400.bin", "d500.bin", "d900.bin"};
    std::vector<std::u16string> mountList;
    for (const char* name : names) {
        ArchiveBuilder builder;
        builder.add(u"Own\\" + Utility::widen(name), name).scrambled();
        // The shared name is in the first and last archive alone, each with its own file name as
        // content, so the bytes tell which one was used.
        if (std::string(name) == "d000.bin" || std::string(name) == "d900.bin") {
            builder.add(u"Script\\Shared.lua.lcd", name);
        }
        builder.writeTo(m_dir.path() / name);
        mountList.push_back(Utility::widen(name));
    }
    TvPackedStreamReader reader;
    ASSERT_EQ(reader.openArchives(mountList, FileArchiver::kGameArchiveKey, 1), 0u);
    EXPECT_EQ(readAll(reader, u"Script/Shared.lua.lcd"), Bytes({'d', '9', '0', '0', '.', 'b', 'i', 'n'}));
    EXPECT_EQ(readAll(reader, u"Own/d000.bin").size(), 8u) << "entries of earlier archives stay reachable";
    EXPECT_EQ(reader.getArchives().size(), 7u);
}

TEST_F(PackedStreamReaderTest, MountsRelativeToAStartupDirectoryWithOneLeadingSeparator) {
    ArchiveBuilder().add(u"a", "x").writeTo(m_dir.path() / "d000.bin");
    TvTavrinManager::setCurrentDirectoryW(m_dir.programPath().substr(1)); // "\\tmp\\tavrin-..."
    TvPackedStreamReader reader;
    EXPECT_EQ(reader.openArchives({u"d000.bin"}, 0, 1), 0u);
    EXPECT_TRUE(reader.open(u"a"));
}

TEST_F(PackedStreamReaderTest, NameSpellingsWithAndWithoutLowerCasing) {
    ArchiveBuilder().add(u"Script\\Item\\ItemSetup.lua.lcd", "setup").writeTo(m_dir.path() / "a.bin");
    struct Case {
        std::u16string name;
        bool foundLowered;
        bool foundExact;
    };
    // Without lower-casing the case must match, but either slash still will do. The last name is
    // not found in either mode: the reader does not add the ".lcd" itself.
    const Case cases[] = {
        {u"Script/Item/ItemSetup.lua.lcd", true, true},
        {u"SCRIPT\\ITEM\\ITEMSETUP.LUA.LCD", true, false},
        {u"Script\\Item\\ItemSetup.lua.lcd", true, true},
        {u"Script\\Item\\ItemSetup.lua", false, false},
    };
    for (uint8_t lowerCase : {1, 0}) {
        TvPackedStreamReader reader;
        ASSERT_EQ(reader.openArchives({u"a.bin"}, 0, lowerCase), 0u);
        for (const Case& c : cases) {
            const bool expected = lowerCase ? c.foundLowered : c.foundExact;
            EXPECT_EQ(reader.open(c.name), expected)
                << Utility::narrow(c.name) << " lower-case " << int(lowerCase);
            // Without this the next open would fail because an entry is still open, whatever its
            // name.
            reader.close();
        }
    }
}

TEST_F(PackedStreamReaderTest, NonAsciiNamesLowerCaseAlikeOnBothSides) {
    // The stored and the asked name differ in case in both directions, Ω against ω and mega
    // against MEGA, so lower-casing must be applied to both sides and beyond ASCII.
    ArchiveBuilder().add(u"Map\\ÄRGER\\Ωmega\\日本.png", "x").writeTo(m_dir.path() / "a.bin");
    TvPackedStreamReader reader;
    ASSERT_EQ(reader.openArchives({u"a.bin"}, 0, 1), 0u);
    EXPECT_TRUE(reader.open(u"map/ärger/ωMEGA/日本.PNG"));
    // Ÿ is U+0178 and ÿ is U+00FF, so this pair does not follow the fixed distance that ASCII
    // letters have.
    EXPECT_EQ(FileArchiver::toLowerName(u"ĀĹŸＡ"), u"āĺÿａ");
}

// Every reading and positioning rule, on a resident and a non-resident copy of the same entry,
// scrambled and plain: all four must behave and deliver alike.
TEST_F(PackedStreamReaderTest, EntryReadsAndPositionsAlikeInEveryStorage) {
    const Bytes data = pattern(5000, 3);
    for (bool scrambled : {false, true}) {
        ArchiveBuilder builder;
        // The lead entry moves the tested ones away from the start of the data, and each of them
        // has more data behind it, so a wrong base or a read past the end would bring foreign
        // bytes.
        builder.add(u"lead", "padding before the entries").add(u"plain", data).add(u"resident", data, true);
        builder.add(u"empty", Bytes{}).add(u"emptyResident", Bytes{}, true).add(u"after", "following entry");
        if (scrambled) {
            builder.scrambled(0x77);
        }
        builder.writeTo(m_dir.path() / "a.bin");
        TvPackedStreamReader reader;
        // Key 0x77 is given for the plain archive as well, which must then be read without it.
        ASSERT_EQ(reader.openArchives({u"a.bin"}, 0x77, 1), 0u);
        for (const std::u16string name : {u"plain", u"resident"}) {
            SCOPED_TRACE(Utility::narrow(name) + (scrambled ? " scrambled" : " plain"));
            EXPECT_EQ(readAll(reader, name), data);
            ASSERT_TRUE(reader.open(name));
            EXPECT_EQ(reader.getSize(), 5000u);
            EXPECT_EQ(reader.getName(), name);

            Bytes buffer(4096);
            uint32_t count = 0;
            ASSERT_TRUE(reader.setPosition(4900));
            // 5000 - 4900 leaves 100 bytes of the 4096 asked for: a short read succeeds with its
            // count, and the next read, at the end, fails.
            EXPECT_TRUE(reader.read(buffer.data(), 4096, &count)) << "a read stops at the entry's end";
            EXPECT_EQ(count, 100u);
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 100, data.begin() + 4900));
            EXPECT_FALSE(reader.read(buffer.data(), 4096, &count));

            EXPECT_TRUE(reader.setPosition(5000));
            EXPECT_FALSE(reader.read(buffer.data(), 1, &count));
            EXPECT_FALSE(reader.setPosition(5001));
            EXPECT_FALSE(reader.setPosition(-1));

            uint32_t position = 0;
            ASSERT_TRUE(reader.seekToBegin());
            ASSERT_TRUE(reader.seek(10));
            ASSERT_TRUE(reader.getPosition(position));
            EXPECT_EQ(position, 10u);
            // From 10 these would go to -1 and 5001. Both must leave the position alone, as the
            // next read shows by starting at data[10].
            EXPECT_FALSE(reader.seek(-11));
            EXPECT_FALSE(reader.seek(4991));
            ASSERT_TRUE(reader.read(buffer.data(), 2, &count));
            EXPECT_EQ(buffer[0], data[10]);
            ASSERT_TRUE(reader.seekToEnd());
            ASSERT_TRUE(reader.getPosition(position));
            EXPECT_EQ(position, 5000u);

            ASSERT_TRUE(reader.setPosition(0));
            Bytes partial;
            EXPECT_TRUE(reader.readBuffer(partial, 16));
            EXPECT_EQ(partial, Bytes(data.begin(), data.begin() + 16));
            reader.close();
            EXPECT_FALSE(reader.isOpen());
            EXPECT_EQ(reader.getName(), name) << "the name stays after close";
        }
        for (const std::u16string name : {u"empty", u"emptyResident"}) {
            ASSERT_TRUE(reader.open(name));
            // Filled beforehand, so that a call leaving the vector untouched would show.
            Bytes bytes{1, 2};
            EXPECT_TRUE(reader.readBuffer(bytes, 0)) << "an empty entry reads as an empty vector";
            EXPECT_TRUE(bytes.empty());
            uint8_t byte = 0;
            // In an empty entry position 0 is already the end: it can be set, but a read fails
            // there.
            EXPECT_FALSE(reader.read(&byte, 1));
            EXPECT_TRUE(reader.setPosition(0));
            EXPECT_FALSE(reader.setPosition(1));
            reader.close();
        }
        EXPECT_EQ(readAll(reader, u"after"),
                  Bytes({'f', 'o', 'l', 'l', 'o', 'w', 'i', 'n', 'g', ' ', 'e', 'n', 't', 'r', 'y'}));
    }
}

TEST_F(PackedStreamReaderTest, OpenWhileOpenFailsAndKeepsTheOpenEntry) {
    ArchiveBuilder().add(u"one", "1111").add(u"two", "22").writeTo(m_dir.path() / "a.bin");
    TvPackedStreamReader reader;
    ASSERT_EQ(reader.openArchives({u"a.bin"}, 0, 1), 0u);
    ASSERT_TRUE(reader.open(u"one"));
    EXPECT_FALSE(reader.open(u"two"));
    EXPECT_EQ(reader.getName(), u"one");
    EXPECT_EQ(reader.getSize(), 4u);
    reader.close();
    // A failed open leaves nothing open, so the next one can succeed without a close().
    EXPECT_FALSE(reader.open(u"three"));
    EXPECT_TRUE(reader.open(u"two"));
}

TEST_F(PackedStreamReaderTest, NothingOpenFailsEveryOperation) {
    TvPackedStreamReader reader;
    EXPECT_EQ(reader.openArchives({}, 0, 1), 0u);
    uint8_t byte = 0;
    uint32_t position = 0;
    Bytes bytes;
    EXPECT_FALSE(reader.open(u"x.lua"));
    EXPECT_EQ(reader.getSize(), 0u);
    EXPECT_FALSE(reader.read(&byte, 1));
    EXPECT_FALSE(reader.readData(&byte, 1));
    // Unlike an open empty entry, which reads as an empty vector, having no open entry makes
    // readBuffer fail, also for size 0.
    EXPECT_FALSE(reader.readBuffer(bytes, 0));
    EXPECT_FALSE(reader.readBuffer(bytes, 4));
    EXPECT_FALSE(reader.setPosition(0));
    EXPECT_FALSE(reader.getPosition(position));
    EXPECT_FALSE(reader.seek(0));
    EXPECT_FALSE(reader.seekToBegin());
    EXPECT_FALSE(reader.seekToEnd());
}

TEST_F(PackedStreamReaderTest, DuplicateNamesKeepTheLaterRecord) {
    // With lower-casing both names become a, and the second record replaces the first, as a later
    // archive does with an earlier one.
    ArchiveBuilder().add(u"a", "first").add(u"A", "second").writeTo(m_dir.path() / "a.bin");
    TvPackedStreamReader reader;
    ASSERT_EQ(reader.openArchives({u"a.bin"}, 0, 1), 0u);
    EXPECT_EQ(readAll(reader, u"a"), Bytes({'s', 'e', 'c', 'o', 'n', 'd'}));
}

// The access modes of this process's open descriptors of the file (O_RDONLY, O_WRONLY or O_RDWR),
// from /proc: a process run as root opens a file it may not write with write access all the same.
std::vector<int> openAccessModes(const std::filesystem::path& file) {
    std::vector<int> modes;
    // The links in /proc/self/fd hold resolved paths, so the file's own path must be resolved
    // before comparing.
    const std::filesystem::path target = std::filesystem::canonical(file);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        // A descriptor can be gone by the time its link is read, and sockets and pipes have links
        // that name no file; both are passed over.
        if (std::filesystem::read_symlink(entry.path(), linkError) != target || linkError) {
            continue;
        }
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        for (std::string line; std::getline(info, line);) {
            if (line.rfind("flags:", 0) == 0) {
                // The value is octal, and substr(6) drops "flags:". A line with 0100002 gives 2
                // after the mask, which is O_RDWR on Linux.
                modes.push_back(std::stoi(line.substr(6), nullptr, 8) & O_ACCMODE);
            }
        }
    }
    return modes;
}

TEST_F(PackedStreamReaderTest, ArchivesOpenReadOnly) {
    const auto file = ArchiveBuilder().add(u"a", "x").writeTo(m_dir.path() / "a.bin");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    TvPackedStreamReader reader;
    ASSERT_EQ(reader.openArchives({u"a.bin"}, 0, 1), 0u);
    // One element is expected, the reader's single descriptor, still open here. The braces matter:
    // O_RDONLY is 0 on Linux, and round brackets would make an empty vector.
    EXPECT_EQ(openAccessModes(file), std::vector<int>{O_RDONLY});
}

// Damaged archives fail to mount cleanly: the archives before stay, the rest are not tried.
TEST_F(PackedStreamReaderTest, DamagedArchivesRefuseToMount) {
    const Bytes good = ArchiveBuilder().add(u"first", "12345678").add(u"second", "abc", true).build();
    // Within a record the size is at 8, the data offset at 12, the flags at 16 and the name from
    // 20 to 147: 128 bytes, or 63 UTF-16 units and an ending zero.
    const size_t record0 = ArchiveBuilder::recordOffset(0);
    const size_t record1 = ArchiveBuilder::recordOffset(1);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::u16string reason; // what the reader says is wrong
    };
    // A count of 65535 gets past the limit on entries and fails on the length of the file, while
    // 65536 is refused for the number itself.
    const Case cases[] = {
        {"short header", [](Bytes& b) { b.resize(15); }, u"short header"},
        {"wrong magic", [](Bytes& b) { b[3] = '1'; }, u"not an archive"},
        {"version 2", [](Bytes& b) { ArchiveBuilder::patchU32(b, 4, 2); }, u"unknown version"},
        {"count 65536", [](Bytes& b) { ArchiveBuilder::patchU32(b, 8, 65536); }, u"too many entries"},
        {"count 65535 beyond the file", [](Bytes& b) { ArchiveBuilder::patchU32(b, 8, 65535); },
         u"index beyond the end of the file"},
        {"short index", [&](Bytes& b) { b.resize(record1 + 100); }, u"index beyond the end of the file"},
        {"offset beyond the file", [&](Bytes& b) { ArchiveBuilder::patchU32(b, record0 + 12, 0x10000); },
         u"entry data beyond the end of the file"},
        {"size beyond the file", [&](Bytes& b) { ArchiveBuilder::patchU32(b, record0 + 8, 0x7FFFFFFF); },
         u"entry data beyond the end of the file"},
        {"offset plus size wraps",
         [&](Bytes& b) {
             // In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, which would look like an end inside the file;
             // the check must not wrap.
             ArchiveBuilder::patchU32(b, record0 + 12, 0xFFFFFFF0);
             ArchiveBuilder::patchU32(b, record0 + 8, 0x20);
         },
         u"entry data beyond the end of the file"},
        {"name without end",
         [&](Bytes& b) { std::fill(b.begin() + record0 + 20, b.begin() + record0 + 148, 'a'); },
         u"entry name without an end"},
        {"resident data cut off", [](Bytes& b) { b.pop_back(); }, u"entry data beyond the end of the file"},
        {"resident entries sharing data that together exceed the file",
         [&](Bytes& b) {
             // Each record claims the whole file from offset 0, which fits on its own. Two
             // resident copies would take twice the file's size in memory, so the sum is checked
             // as well.
             const auto whole = static_cast<uint32_t>(b.size());
             for (size_t record : {record0, record1}) {
                 ArchiveBuilder::patchU32(b, record + 8, whole);
                 ArchiveBuilder::patchU32(b, record + 12, 0);
                 ArchiveBuilder::patchU32(b, record + 16, FileArchiver::kEntryFlagResident);
             }
         },
         u"resident entries larger than the file"},
    };
    ArchiveBuilder().add(u"before", "ok").writeTo(m_dir.path() / "before.bin");
    ArchiveBuilder().add(u"after", "ok").writeTo(m_dir.path() / "after.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = good;
        c.damage(damaged);
        ArchiveBuilder::writeFile(m_dir.path() / "bad.bin", damaged);
        TvPackedStreamReader reader;
        EXPECT_EQ(reader.openArchives({u"before.bin", u"bad.bin", u"after.bin"}, 0, 1), kArchiveMountFailed);
        EXPECT_EQ(reader.getFailedArchive(), u"bad.bin");
        EXPECT_EQ(Utility::narrow(reader.getMountFailure()), Utility::narrow(c.reason));
        EXPECT_EQ(reader.getArchives().size(), 1u);
        EXPECT_TRUE(reader.open(u"before"));
        reader.close();
        EXPECT_FALSE(reader.open(u"after"));
    }
    TvPackedStreamReader reader;
    EXPECT_EQ(reader.openArchives({u"missing.bin"}, 0, 1), kArchiveMountFailed);
    EXPECT_EQ(reader.getFailedArchive(), u"missing.bin");
    EXPECT_EQ(reader.getMountFailure(), u"cannot be opened (No such file or directory)")
        << "the system's reason";
    std::filesystem::create_directory(m_dir.path() / "folder.bin");
    EXPECT_EQ(reader.openArchives({u"folder.bin"}, 0, 1), kArchiveMountFailed);
    EXPECT_EQ(reader.getMountFailure(), u"cannot be opened (Is a directory)");
    ArchiveBuilder::writeFile(m_dir.path() / "good.bin", good);
    // The same reader mounts after two failures, and the success clears the stored name and
    // reason. It also shows that the cases above fail for their damage, not for the image they
    // start from.
    EXPECT_EQ(reader.openArchives({u"good.bin"}, 0, 1), 0u) << "the undamaged image mounts";
    EXPECT_TRUE(reader.getFailedArchive().empty());
    EXPECT_TRUE(reader.getMountFailure().empty());
}

// Readers sharing a mount hold each resident entry once, yet read and move on their own.
TEST_F(PackedStreamReaderTest, SharedMountsHoldResidentDataOnceAndReadIndependently) {
    const Bytes data = pattern(3000, 5);
    ArchiveBuilder().add(u"Low", "first").scrambled().writeTo(m_dir.path() / "a.bin");
    ArchiveBuilder().add(u"Big", data, true).add(u"Plain", data).scrambled().writeTo(m_dir.path() / "b.bin");
    TvPackedStreamReader first;
    ASSERT_EQ(first.openArchives({u"a.bin", u"b.bin"}, FileArchiver::kGameArchiveKey, 1), 0u);
    TvPackedStreamReader second;
    ASSERT_EQ(second.shareArchives(first), 0u);
    ASSERT_EQ(second.getArchives().size(), 2u);

    const auto* firstEntry = first.getArchives()[1]->getIndex().find(u"big");
    const auto* secondEntry = second.getArchives()[1]->getIndex().find(u"big");
    ASSERT_TRUE(firstEntry && secondEntry);
    EXPECT_EQ(firstEntry->residentData.get(), secondEntry->residentData.get()) << "one copy in memory";

    for (const std::u16string name : {u"BIG", u"plain"}) {
        SCOPED_TRACE(Utility::narrow(name));
        ASSERT_TRUE(first.open(name));
        ASSERT_TRUE(second.open(name));
        // The order matters: first moves, second reads, then first reads. With one shared position
        // second would start at 1000 and first would go on at 1010.
        ASSERT_TRUE(first.setPosition(1000));
        Bytes fromSecond(10);
        Bytes fromFirst(10);
        ASSERT_TRUE(second.read(fromSecond.data(), 10));
        ASSERT_TRUE(first.read(fromFirst.data(), 10));
        EXPECT_EQ(fromSecond, Bytes(data.begin(), data.begin() + 10)) << "its own position";
        EXPECT_EQ(fromFirst, Bytes(data.begin() + 1000, data.begin() + 1010));
        first.close();
        second.close();
    }
    EXPECT_EQ(readAll(second, u"low"), Bytes({'f', 'i', 'r', 's', 't'})) << "the case rule is shared";

    // A file replaced since the first mount is not what the shared index describes.
    ArchiveBuilder().add(u"Big", pattern(10, 1), true).writeTo(m_dir.path() / "b.bin");
    TvPackedStreamReader third;
    // The new b.bin is a whole archive, so damage is not the reason: the offsets and sizes taken
    // over from first belong to the old file and would point at wrong bytes.
    EXPECT_EQ(third.shareArchives(first), kArchiveMountFailed);
    EXPECT_EQ(third.getFailedArchive(), u"b.bin");
    EXPECT_EQ(third.getMountFailure(), u"changed since it was first mounted");
}

} // namespace
