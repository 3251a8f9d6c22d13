/*
 * Packs small folders with Tools::packFolder and checks the archives from the other side:
 * TvPackedStreamReader mounts them, listArchive prints them and extractArchive unpacks them again.
 * The refusal tests expect false, a telling part of the error text and, where files could be left
 * behind, their absence. Entry names that packFolder would refuse or change come from
 * ArchiveBuilder instead, so that extractArchive has to catch them.
 */
#include "tools/tfa-pack/ArchivePacker.h"
#include "engine/archive/PackedStreamReader.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using namespace Tavrin;
using Bytes = std::vector<uint8_t>;

class ArchivePackerTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir.write("tree/Script/Item/ItemSetup.lua", {'-', '-', ' ', 'x'});
        // 70000 does not fit in 16 bits: a size cut to them would come back as 4464.
        m_dir.write("tree/Map/chip.png", Bytes(70000, 0xAB));
        m_dir.write("tree/Map/empty.dat", {});
        m_dir.write("tree/Sound/効果音.wav", {1, 2, 3});
        // A dot file and a file in a dot folder, which packing leaves out. generated.ogg lies
        // outside tree and gets into an archive only when a test names it.
        m_dir.write("tree/.gitkeep", {'k'});
        m_dir.write("tree/.hidden/skip.txt", {'s'});
        m_dir.write("generated.ogg", {9, 8, 7});
    }
    Tavrin::Test::ScratchDirectory m_dir;
};

TEST_F(ArchivePackerTest, PackedTreeReadsBackByteIdenticallyListsAndExtracts) {
    Tools::PackOptions options;
    // The pattern matches the stored name Script\Item\ItemSetup.lua.lcd, so case and kind of slash
    // do not count and the star reaches across folders.
    options.residentPatterns = {"script/*"};
    options.extraFiles = {{"BGM/title.ogg", m_dir.path() / "generated.ogg"}};
    std::string error;
    ASSERT_TRUE(Tools::packFolder(m_dir.path() / "tree", m_dir.path() / "out/d000.bin", options, error))
        << error;
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "out/d000.bin.partial"));

    FileArchiver::TvPackedStreamReader reader;
    ASSERT_EQ(Tavrin::Test::mountArchives(reader, {m_dir.path() / "out/d000.bin"}), 0u);
    // The names are asked for in other spellings than on disk: lower case, either slash, and a Lua
    // source with the ".lcd" that packing adds. The second field is the file whose bytes must come
    // back.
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
    // Each line holds the size, R for a resident entry or a dash, and the stored name. The entries
    // come in name order, so the extra file BGM\title.ogg stands first although it is not from the
    // folder.
    EXPECT_EQ(listing.str(), "3\t-\tBGM\\title.ogg\n"
                             "70000\t-\tMap\\chip.png\n"
                             "0\t-\tMap\\empty.dat\n"
                             "4\tR\tScript\\Item\\ItemSetup.lua.lcd\n"
                             "3\t-\tSound\\効果音.wav\n");

    ASSERT_TRUE(Tools::extractArchive(m_dir.path() / "out/d000.bin", FileArchiver::kGameArchiveKey,
                                      m_dir.path() / "copy", error))
        << error;
    // Lua sources come back without the added ".lcd". Map/empty.dat has no bytes to compare, so
    // its existence is checked on its own.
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
    // The 16 bytes are the bare header: the dot file is left out, so no record and no data follow.
    EXPECT_EQ(std::filesystem::file_size(m_dir.path() / "e.bin"), 16u);
}

TEST_F(ArchivePackerTest, RefusesWhatCannotBeStoredAndSaysWhy) {
    struct Case {
        const char* what;
        std::string folder;
        std::vector<std::pair<std::string, std::filesystem::path>> extra;
        std::string message; // a part of the error
    };
    // The long names miss the limit by one: 64 letters, and 56 letters plus ".lua" and the added
    // ".lcd", which is 64 too. "a/../../evil.txt" goes one folder down and two up, so it ends one
    // above the start.
    const Case cases[] = {
        {"missing folder", "nowhere", {}, "not a folder"},
        {"duplicate name", "tree", {{"Map/chip.png", "generated.ogg"}}, "two files give the same name"},
        {"names differing only in case",
         "tree",
         {{"map/CHIP.png", "generated.ogg"}},
         "names differ only in case, the game would keep one: Map/chip.png and map/CHIP.png"},
        {"name too long",
         "",
         {{std::string(64, 'n'), "generated.ogg"}},
         "64 characters as stored, at most 63"},
        {"name too long with .lcd",
         "",
         {{std::string(56, 'n') + ".lua", "generated.ogg"}},
         "64 characters as stored (with the \".lcd\" added to Lua sources), at most 63"},
        {"parent folder", "", {{"../evil.txt", "generated.ogg"}}, "would leave the folder"},
        {"parent folder inside", "", {{"a/../../evil.txt", "generated.ogg"}}, "would leave the folder"},
        {"drive", "", {{"C:/evil.txt", "generated.ogg"}}, "drive"},
        {"absolute", "", {{"/evil.txt", "generated.ogg"}}, "empty folder or file name"},
        {"empty component", "", {{"a//b.txt", "generated.ogg"}}, "empty folder or file name"},
        {"trailing separator", "", {{"a/", "generated.ogg"}}, "empty folder or file name"},
        {"missing extra file", "", {{"a.bin", "nothing.bin"}}, "cannot read"},
        {"the archive itself", "", {{"a.bin", "x.bin"}}, "cannot pack the archive into itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tools::PackOptions options;
        for (const auto& [name, file] : c.extra) {
            options.extraFiles.emplace_back(name, m_dir.path() / file);
        }
        std::string error;
        // An empty path means no folder, just the extra files. Joining the empty string to m_dir
        // would name the scratch directory instead.
        const auto folder = c.folder.empty() ? std::filesystem::path() : m_dir.path() / c.folder;
        EXPECT_FALSE(Tools::packFolder(folder, m_dir.path() / "x.bin", options, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // With no archive left by a refusal, x.bin does not exist when the last case names it as
        // input, so packing must know its own output by path and not by finding the file.
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "x.bin"));
    }
}

// Packing a folder into an archive inside it, again and again, never takes the archive in.
TEST_F(ArchivePackerTest, NeverPacksItsOwnOutput) {
    std::string error;
    // The first run creates d900.bin in the tree, and the second finds it there.
    for (int run = 0; run < 2; ++run) {
        // The output is spelled through Map/.., unlike the path a walk of the folder would give,
        // so comparing the two as plain text would miss the match.
        ASSERT_TRUE(
            Tools::packFolder(m_dir.path() / "tree", m_dir.path() / "tree/Map/../d900.bin", {}, error))
            << error;
    }
    std::ostringstream listing;
    ASSERT_TRUE(
        Tools::listArchive(m_dir.path() / "tree/d900.bin", FileArchiver::kGameArchiveKey, listing, error));
    EXPECT_EQ(listing.str().find("d900"), std::string::npos) << listing.str();
}

TEST_F(ArchivePackerTest, UpperCaseLuaSourcesAreLuaSources) {
    // The extension is matched without regard to case: ".LUA" gets the ".lcd" too, and extracting
    // takes just that off, so the spelling of the name survives.
    m_dir.write("upper/Script/Boss.LUA", {'-', '-'});
    std::string error;
    ASSERT_TRUE(Tools::packFolder(m_dir.path() / "upper", m_dir.path() / "u.bin", {}, error)) << error;
    std::ostringstream listing;
    ASSERT_TRUE(Tools::listArchive(m_dir.path() / "u.bin", FileArchiver::kGameArchiveKey, listing, error));
    EXPECT_EQ(listing.str(), "2\t-\tScript\\Boss.LUA.lcd\n");
    ASSERT_TRUE(Tools::extractArchive(m_dir.path() / "u.bin", FileArchiver::kGameArchiveKey,
                                      m_dir.path() / "back", error))
        << error;
    EXPECT_EQ(m_dir.read("back/Script/Boss.LUA"), Bytes({'-', '-'}));
}

TEST_F(ArchivePackerTest, ExtractOfAnEmptyArchiveMakesTheEmptyFolder) {
    std::filesystem::create_directories(m_dir.path() / "none");
    std::string error;
    ASSERT_TRUE(Tools::packFolder(m_dir.path() / "none", m_dir.path() / "e.bin", {}, error)) << error;
    ASSERT_TRUE(Tools::extractArchive(m_dir.path() / "e.bin", FileArchiver::kGameArchiveKey,
                                      m_dir.path() / "out/empty", error))
        << error;
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.path() / "out/empty"));
}

// What cannot be read or written says why: the system's reason, a wrong key apart from damage.
TEST_F(ArchivePackerTest, ReadAndWriteFailuresSayWhy) {
    std::string error;
    ASSERT_TRUE(Tools::packFolder(m_dir.path() / "tree", m_dir.path() / "a.bin", {}, error)) << error;
    Bytes cut = m_dir.read("a.bin");
    // One byte less leaves the header and index whole but puts the end of some entry data past the
    // end of the file, so the key is still recognised and the failure is damage.
    cut.resize(cut.size() - 1);
    m_dir.write("cut.bin", cut);
    m_dir.write("blocker", {'x'});

    struct Case {
        const char* what;
        std::function<bool(std::string&)> run;
        std::string message;
    };
    // The inner lambda runs after this one has returned, so it copies the arguments; the copied
    // pointers stay good because the callers pass string literals.
    const auto extract = [this](const char* archive, uint8_t key, const char* folder) {
        return [=, this](std::string& message) {
            return Tools::extractArchive(m_dir.path() / archive, key, m_dir.path() / folder, message);
        };
    };
    const Case cases[] = {
        {"missing archive", extract("none.bin", FileArchiver::kGameArchiveKey, "out"),
         "cannot read archive " + (m_dir.path() / "none.bin").string() + ": No such file or directory"},
        {"wrong key", extract("a.bin", 0x10, "out"), "wrong key"},
        {"damaged archive", extract("cut.bin", FileArchiver::kGameArchiveKey, "out"),
         "damaged (entry data beyond the end of the file)"},
        {"folder is a file", extract("a.bin", FileArchiver::kGameArchiveKey, "blocker/out"),
         "Not a directory"},
        {"listing with a wrong key",
         [this](std::string& message) {
             std::ostringstream out;
             return Tools::listArchive(m_dir.path() / "a.bin", 0x10, out, message);
         },
         "wrong key"},
        {"archive below a file",
         [this](std::string& message) {
             return Tools::packFolder(m_dir.path() / "tree", m_dir.path() / "blocker/a.bin", {}, message);
         },
         "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message;
        EXPECT_FALSE(c.run(message));
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST_F(ArchivePackerTest, ExtractRefusesNamesThatLeaveTheFolder) {
    // From out/inner the first and last names lead to out/evil.txt. With the target nested like
    // this, such an escape still lands inside the scratch directory, where the checks look.
    for (const std::u16string name :
         {u"a\\..\\..\\evil.txt", u"C:\\evil.txt", u"\\evil.txt", u"..\\..", u"..\\a\\..\\evil.txt"}) {
        Tavrin::Test::ArchiveBuilder().add(name, "x").writeTo(m_dir.path() / "bad.bin");
        std::string error;
        EXPECT_FALSE(Tools::extractArchive(m_dir.path() / "bad.bin", 0, m_dir.path() / "out/inner", error));
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "out/evil.txt"));
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "evil.txt"));
    }
}

// A named file keeps the name the game asks for, leading ".." folders included; the reader
// finds it by that whole name only. Other names may not climb, named or not.
TEST_F(ArchivePackerTest, NamedFilesKeepTheirClimbingNameAndAreFoundByItWhole) {
    Tools::PackOptions options;
    // namedFiles accepts the leading ".." folders that extraFiles refuses. The ".lcd" is added by
    // the name alone: the bytes of Lib.lua are those of generated.ogg.
    options.namedFiles = {{"../sample/Lib.lua", m_dir.path() / "generated.ogg"},
                          {"../../up.dat", m_dir.path() / "generated.ogg"}};
    std::string error;
    ASSERT_TRUE(Tools::packFolder(m_dir.path() / "tree", m_dir.path() / "d400.bin", options, error)) << error;

    FileArchiver::TvPackedStreamReader reader;
    ASSERT_EQ(Tavrin::Test::mountArchives(reader, {m_dir.path() / "d400.bin"}), 0u);
    ASSERT_TRUE(reader.open(u"../sample/lib.lua.lcd"));
    Bytes bytes;
    EXPECT_TRUE(reader.readBuffer(bytes, 0));
    EXPECT_EQ(bytes, m_dir.read("generated.ogg"));
    reader.close();
    // A path resolver would turn "./../sample" into "../sample", but the reader compares whole
    // names as text, apart from case and slashes, so each of these misses.
    for (const std::u16string other : {u"sample/Lib.lua.lcd", u"x/../sample/Lib.lua.lcd",
                                       u"./../sample/Lib.lua.lcd", u"../../sample/Lib.lua.lcd"}) {
        EXPECT_FALSE(reader.open(other)) << "no name resolving";
    }

    // Extracting keeps the named entries below escaped folders inside its own folder, and the
    // folder packs back into the same archive, byte for byte.
    ASSERT_TRUE(Tools::extractArchive(m_dir.path() / "d400.bin", FileArchiver::kGameArchiveKey,
                                      m_dir.path() / "out/copy", error))
        << error;
    // A leading ".." becomes a folder named %2E%2E, with %2E for a dot, so the two of ../../up.dat
    // give two nested folders.
    EXPECT_EQ(m_dir.read("out/copy/%2E%2E/sample/Lib.lua"), m_dir.read("generated.ogg"));
    EXPECT_EQ(m_dir.read("out/copy/%2E%2E/%2E%2E/up.dat"), m_dir.read("generated.ogg"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() / "out/copy/Map/chip.png"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "out/sample"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "sample"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "up.dat"));
    // No namedFiles here: the %2E%2E folders alone bring the climbing names back. Equal bytes also
    // require the same entry order and flags.
    ASSERT_TRUE(Tools::packFolder(m_dir.path() / "out/copy", m_dir.path() / "again.bin", {}, error)) << error;
    EXPECT_EQ(m_dir.read("again.bin"), m_dir.read("d400.bin"));

    // Climbing is allowed just at the front: after "a" or "sample" it is refused, and what follows
    // the leading ".." must still be a proper name, without a drive or an empty part.
    const std::pair<std::string, std::string> refused[] = {
        {"../a/../../evil.txt", "would leave the folder"},
        {"..", "would leave the folder"},
        {"../", "empty folder or file name"},
        {"../C:/evil.txt", "drive"},
        {"/../evil.txt", "empty folder or file name"},
        {"sample/../../evil.txt", "would leave the folder"},
    };
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(name);
        Tools::PackOptions named;
        named.namedFiles = {{name, m_dir.path() / "generated.ogg"}};
        EXPECT_FALSE(Tools::packFolder({}, m_dir.path() / "x.bin", named, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// What extract cannot write so that pack makes the same entry of it again is refused before
// anything is written, and so is a folder that leads out of the extract's folder through a link.
TEST_F(ArchivePackerTest, ExtractRefusesWhatWouldNotPackBackOrWouldLeaveThroughALink) {
    // Extracting would write plain.lua, and packing that adds ".lcd", giving another entry name. A
    // stored %2E%2E would be read back as "..", and a dot folder would not be packed at all.
    const std::pair<std::u16string, std::string> refused[] = {
        {u"Script\\plain.lua", "would come back as Script\\plain.lua.lcd"},
        {u"Script\\.hidden\\a.txt", "a dot file or folder is left out"},
        {u"%2E%2E\\a.txt", "would come back as ..\\a.txt"},
        {u"..\\%2E%2E\\a.txt", "would come back as ..\\..\\a.txt"},
    };
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // first.txt is a good entry placed ahead of the bad one; if names were checked while
        // writing, it would already be on disk when the refusal comes.
        Tavrin::Test::ArchiveBuilder()
            .add(u"first.txt", "x")
            .add(name, "x")
            .writeTo(m_dir.path() / "odd.bin");
        std::string error;
        EXPECT_FALSE(Tools::extractArchive(m_dir.path() / "odd.bin", 0, m_dir.path() / "odd", error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "odd/first.txt"));
    }

    std::filesystem::create_directories(m_dir.path() / "outside");
    std::filesystem::create_directories(m_dir.path() / "linked");
    // Nothing in the entry name Map\chip.png climbs; the link makes linked/Map lead to outside, so
    // the check has to look at the disk and not just at the name.
    std::filesystem::create_directory_symlink(m_dir.path() / "outside", m_dir.path() / "linked/Map");
    Tavrin::Test::ArchiveBuilder().add(u"Map\\chip.png", "x").writeTo(m_dir.path() / "map.bin");
    std::string error;
    EXPECT_FALSE(Tools::extractArchive(m_dir.path() / "map.bin", 0, m_dir.path() / "linked", error));
    EXPECT_NE(error.find("leads outside"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "outside/chip.png"));
}

} // namespace
