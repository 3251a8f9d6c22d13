/*
 * Checks how CGameSetting reads and writes its ini file, and the lookup tables for window sizes
 * and draw layers. The fixture gives each test a directory of its own, where writeFile prepares
 * config.ini before a setting reads it. load() fills the values behind the getters, while the read
 * and write calls work on a single key by section and name. The table tests need no file.
 */
#include "game/core/settings/GameSetting.h"
#include "game/core/settings/DrawLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Fenmoor;

namespace {

class GameSettingTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        // Only the directory is made, so a test that never calls writeFile runs against a missing
        // file.
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "config.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Binary mode keeps the line ends and the byte order mark exactly as given. The temporary
    // stream closes at the end of the statement, so the text is on disk before anything reads it.
    void writeFile(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }

    std::filesystem::path m_dir;
    std::string m_path;
};

} // namespace

TEST_F(GameSettingTest, MissingFileGivesTheDefaults) {
    CGameSetting setting(m_path);
    // A missing file is not a failure: load() still returns true and the defaults stand.
    ASSERT_TRUE(setting.load());
    EXPECT_FALSE(setting.isFullScreen());
    EXPECT_EQ(setting.getWindowWidth(), 800);
    EXPECT_EQ(setting.getWindowHeight(), 600);
    EXPECT_EQ(setting.getScreenWidth(), 800);
    EXPECT_TRUE(setting.isScreenSaverCancel());
    EXPECT_TRUE(setting.isHighFont());
    EXPECT_EQ(setting.getFrameSkip(), 0);
    EXPECT_FLOAT_EQ(setting.getMasterVolume(), 0.5f);
    EXPECT_EQ(setting.getPlayerName(), u"名無しの巫女");
    EXPECT_EQ(setting.getKeyboardKeys(),
              (std::vector<int32_t>{120, 123, 125, 122, 30, 43, 29, 44, 15, 16, 56, 17}));
    EXPECT_EQ(setting.getPadButtons(), (std::vector<int32_t>{128, 129, 130, 131, 0, 1, 2, 3, 6, 7, 9, 8}));
    EXPECT_TRUE(setting.getAccessToken().empty());
    EXPECT_TRUE(setting.getAccessSecret().empty());
    EXPECT_FALSE(setting.isTweetOnDead() || setting.isTweetOnCleared() || setting.isTweetOnRetired() ||
                 setting.isTweetOnReturned() || setting.isTweetOnMonsterHouse() || setting.isAddHashTag());
    EXPECT_FALSE(std::filesystem::exists(m_path)); // reading never writes
}

TEST_F(GameSettingTest, ValuesAsTheFileGivesThem) {
    // The text starts with a UTF-8 byte order mark and mixes in a lower-case section name, spaces
    // around an equals sign and a quoted name, none of which may keep a value from being found.
    writeFile("\xEF\xBB\xBF[bootsetting]\r\n"
              "Fullscreen=true\r\n"
              "WindowSize = 3\r\n"
              "HighFont=True\r\n"
              "ScreenSaverCancel=1\r\n"
              "FrameSkip=1x\r\n"
              "MasterVolumeBGM=80\r\n"
              "PlayerName=\"霧の旅人\"\r\n"
              "[KeySetting]\r\n"
              "Key-0=0x10\r\n"
              "Pad-11=-3\r\n"
              "Key-1=abc\r\n"
              "[TwitterSetting]\r\n"
              "TweetOnDead=True\r\n");
    CGameSetting setting(m_path);
    setting.load();
    EXPECT_FALSE(setting.isFullScreen());        // only "True" is true
    EXPECT_FALSE(setting.isScreenSaverCancel()); // "1" is not "True"
    EXPECT_TRUE(setting.isHighFont());
    // WindowSize is an index, not a width: 3 selects 320 by 240.
    EXPECT_EQ(setting.getWindowWidth(), 320);
    EXPECT_EQ(setting.getWindowHeight(), 240);
    // Reading stops at the first character that is not a digit, so "1x" gives 1.
    EXPECT_EQ(setting.getFrameSkip(), 1);
    // The file holds a percentage, so 80 becomes 0.8.
    EXPECT_FLOAT_EQ(setting.getMasterVolume(), 0.8f);
    EXPECT_EQ(setting.getPlayerName(), u"霧の旅人");
    // Hexadecimal is accepted, so 0x10 gives 16, and the number after "Key-" is the index in the
    // list.
    EXPECT_EQ(setting.getKeyboardKeys()[0], 16);
    EXPECT_EQ(setting.getKeyboardKeys()[1], 0); // an unreadable number reads as 0
    // Index 11 is the last of the twelve pad buttons, and a negative number is kept as it is.
    EXPECT_EQ(setting.getPadButtons()[11], -3);
    EXPECT_TRUE(setting.isTweetOnDead());
}

TEST_F(GameSettingTest, LongTextsAreReadWholeThenCutToTheField) {
    std::string name(200, 'n');
    writeFile("[TwitterSetting]\nAccessToken=" + name + "\n");
    CGameSetting setting(m_path);
    // readString works before load() and returns all 200 characters. Only the field that load()
    // fills is limited to kTextCapacity.
    EXPECT_EQ(setting.readString(u"TwitterSetting", u"AccessToken", u"").size(), 200u);
    setting.load();
    EXPECT_EQ(setting.getAccessToken().size(), CGameSetting::kTextCapacity);
}

TEST_F(GameSettingTest, WritesReplaceOrAddKeysAndReadBack) {
    writeFile("[BootSetting]\nFrameSkip=2\n[Other]\nx=1\n");
    CGameSetting setting(m_path);
    // The three writes cover a key that exists, a new key in an existing section and a new
    // section.
    EXPECT_TRUE(setting.writeInt(u"BootSetting", u"FrameSkip", 5));
    EXPECT_TRUE(setting.writeBool(u"BootSetting", u"Fullscreen", true));
    EXPECT_TRUE(setting.writeString(u"New", u"Name", u"値"));
    // The fallbacks passed here differ from the expected values, so a lost write cannot pass as a
    // default.
    EXPECT_EQ(setting.readInt(u"BootSetting", u"FrameSkip", 0), 5);
    EXPECT_TRUE(setting.readBool(u"BootSetting", u"Fullscreen", false));
    EXPECT_EQ(setting.readString(u"New", u"Name", u""), u"値");
    // A key in a section that no write touched must survive the changes.
    EXPECT_EQ(setting.readInt(u"Other", u"x", 0), 1);
}

TEST(WindowSize, Table) {
    // Indexes 0 to 3 have their own sizes except that 0 matches the fallback: 7 and the largest
    // uint32_t both give 800 by 600.
    const std::pair<uint32_t, std::pair<int32_t, int32_t>> cases[] = {
        {0, {800, 600}}, {1, {640, 480}}, {2, {480, 360}},
        {3, {320, 240}}, {7, {800, 600}}, {0xFFFFFFFF, {800, 600}}};
    for (const auto& [index, size] : cases) {
        EXPECT_EQ(getWindowSize(index), size) << index;
    }
}

TEST(DrawLayer, NamesAndPriorities) {
    EXPECT_EQ(getDrawPriority(u"Actor"), 8500000);
    // Names are matched with their case, and an unknown name gives 0.
    EXPECT_EQ(getDrawPriority(u"actor"), 0);
    EXPECT_EQ(getDrawPriority(u"Undermost"), 10000000);
    // The reverse lookup wants an exact priority: one above Actor's 8500000 finds no name and
    // gives null.
    EXPECT_EQ(getDrawPriorityName(8500001), nullptr);
    EXPECT_EQ(std::u16string(getDrawPriorityName(1000000)), u"Debug");
    EXPECT_EQ(std::u16string(getDrawPriorityName(7625000)), u"PostEffect");
}
