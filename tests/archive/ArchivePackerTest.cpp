#include "tools/tfa-pack/ArchivePacker.h"
#include "engine/archive/PackedStreamReader.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Tavrin;
using Bytes = std::vector<uint8_t>;

class ArchivePackerTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir.write("tree/Script/Item/ItemSetup.lua", {'-', '-', ' ', 'x'});
        m_dir.write("tree/Map/chip.png", Bytes(70000, 0xAB));
        m_dir.write("tree/Map/empty.dat", {});
        m_dir.write("tree/Sound/効果音.wav", {1, 2, 3});
        m_dir.write("tree/.gitkeep", {'k'});
        m_dir.write("tree/.hidden/skip.txt", {'s'});
        m_dir.write("generated.ogg", {9, 8, 7});
    }
    Tavrin::Test::ScratchDirectory m_dir;
};

TEST_F(ArchivePackerTest, PackedTreeReadsBackByteIdenticallyListsAndExtracts) {
    Tools::PackOptions options;
    options.residentPatterns = {"script/*"};
    options.extraFiles = {{"BGM/title.ogg", m_dir.path() / "generated.ogg"}};
    std::string error;
    ASSERT_TRUE(Tools::packFolder(m_dir.path() / "tree", m_dir.path() / "out/d000.bin", options, error))
        << error;
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "out/d000.bin.partial"));

    FileArchiver::TvPackedStreamReader reader;
    ASSERT_EQ(Tavrin::Test::mountArchives(reader, {m_dir.path() / "out/d000.bin"}), 0u);
    const std::pair<std::u16string, std::string> expected[] = {
        {u"script/item/itemsetup.lua.lcd", "tree/Script/Item/ItemSetup.lua"},
        {u"Map/chip.png", "tree/Map/chip.png"},
        {u"map\\empty.dat", "tree/Map/empty.dat"},
        {u"Sound/効果音.wav", "tree/Sound/効果音.wav"},
        {u"BGM/title.ogg", "generated.ogg"},
    };
    for (const auto& [name, source] : expected) {
        ASSERT_TRUE(reader.open(name)) << source;
        Bytes bytes;
        EXPECT_TRUE(reader.readBuffer(bytes, 0));
        EXPECT_EQ(bytes, m_dir.read(source)) << source;
        reader.close();
    }
    const auto& index = reader.getArchives().front()->getIndex();
    EXPECT_EQ(index.size(), 5) << "dot files are left out";
    EXPECT_TRUE(reader.getArchives().front()->isScrambled());
    EXPECT_TRUE(index.find(u"script\\item\\itemsetup.lua.lcd")->isResident());
    EXPECT_FALSE(index.find(u"map\\chip.png")->isResident());

    std::ostringstream listing;
    ASSERT_TRUE(
        Tools::listArchive(m_dir.path() / "out/d000.bin", FileArchiver::kGameArchiveKey, listing, error));
    EXPECT_EQ(listing.str(), "3\t-\tBGM\\title.ogg\n"
                             "70000\t-\tMap\\chip.png\n"
                             "0\t-\tMap\\empty.dat\n"
                             "4\tR\tScript\\Item\\ItemSetup.lua.lcd\n"
                             "3\t-\tSound\\効果音.wav\n");

    ASSERT_TRUE(Tools::extractArchive(m_dir.path() / "out/d000.bin", FileArchiver::kGameArchiveKey,
                                      m_dir.path() / "copy", error))
        << error;
    for (const char* file :
         {"Script/Item/ItemSetup.lua", "Map/chip.png", "Map/empty.dat", "Sound/効果音.wav"}) {
        EXPECT_EQ(m_dir.read(std::string("copy/") + file), m_dir.read(std::string("tree/") + file)) << file;
        EXPECT_TRUE(std::filesystem::exists(m_dir.path() / "copy" / file)) << file;
    }
}

TEST_F(ArchivePackerTest, EmptyFolderGivesAValidEmptyArchive) {
    std::filesystem::create_directories(m_dir.path() / "none");
    m_dir.write("none/.gitkeep", {});
    std::string error;
    ASSERT_TRUE(Tools::packFolder(m_dir.path() / "none", m_dir.path() / "e.bin", {}, error)) << error;
    FileArchiver::TvPackedStreamReader reader;
    EXPECT_EQ(Tavrin::Test::mountArchives(reader, {m_dir.path() / "e.bin"}), 0u);
    EXPECT_EQ(std::filesystem::file_size(m_dir.path() / "e.bin"), 16u);
}

TEST_F(ArchivePackerTest, RefusesWhatCannotBeStored) {
    struct Case {
        const char* what;
        std::string folder;
        std::vector<std::pair<std::string, std::filesystem::path>> extra;
    };
    const Case cases[] = {
        {"missing folder", "nowhere", {}},
        {"duplicate name", "tree", {{"Map/chip.png", "generated.ogg"}}},
        {"name too long", "", {{std::string(64, 'n'), "generated.ogg"}}},
        {"missing extra file", "", {{"a.bin", "nothing.bin"}}},
    };
    for (const Case& c : cases) {
        Tools::PackOptions options;
        for (const auto& [name, file] : c.extra) {
            options.extraFiles.emplace_back(name, m_dir.path() / file);
        }
        std::string error;
        const auto folder = c.folder.empty() ? std::filesystem::path() : m_dir.path() / c.folder;
        EXPECT_FALSE(Tools::packFolder(folder, m_dir.path() / "x.bin", options, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "x.bin")) << c.what;
    }
}

TEST_F(ArchivePackerTest, ExtractRefusesNamesThatLeaveTheFolder) {
    for (const std::u16string name :
         {u"..\\evil.txt", u"a\\..\\..\\evil.txt", u"C:\\evil.txt", u"\\evil.txt"}) {
        Tavrin::Test::ArchiveBuilder().add(name, "x").writeTo(m_dir.path() / "bad.bin");
        std::string error;
        EXPECT_FALSE(Tools::extractArchive(m_dir.path() / "bad.bin", 0, m_dir.path() / "out/inner", error));
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "out/evil.txt"));
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "evil.txt"));
    }
}

} // namespace
