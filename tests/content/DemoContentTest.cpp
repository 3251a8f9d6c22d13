// The demo game as the build packs it: the archives hold what the game asks for by path, and
// the demo's scripts run from them under lua-check as the game would run them.

#include "engine/system/Text.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/item/ItemCatalog.h"
#include "game/item/RecipeInfo.h"
#include "game/item/Sign.h"
#include "game/script/ScriptTableFactory.h"
#include "platform/graphics/Image.h"
#include "tests/content/BuiltArchives.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Tavrin::Test::ProgramRun;
using Tavrin::Test::runProgram;
using Tavrin::Test::toolPath;

class DemoContent : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(archive("d400"))) {
            GTEST_SKIP() << "the content was not built";
        }
    }

    static void TearDownTestSuite() {
        if (!s_unpacked.empty()) {
            std::filesystem::remove_all(s_unpacked);
            // A repeat of the suite in the same process unpacks them again.
            s_unpacked.clear();
        }
    }

    // All seven archives unpacked side by side, once: a folder that serves as the game's data.
    static const std::filesystem::path& unpackedData() {
        if (s_unpacked.empty()) {
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() / ("tavrin-demo-content-" + std::to_string(getpid()));
            std::filesystem::remove_all(folder);
            for (const char* name : {"d000", "d100", "d200", "d300", "d400", "d500", "d900"}) {
                const ProgramRun extracted =
                    runProgram(toolPath("tfa-pack") + " extract " + archive(name).string() + " " +
                               (folder / name).string());
                EXPECT_EQ(extracted.status, 0) << name << ": " << extracted.out;
            }
            s_unpacked = folder;
        }
        return s_unpacked;
    }

    // The names an archive holds, one a line.
    static std::string list(const std::string& name) {
        const ProgramRun listed = runProgram(toolPath("tfa-pack") + " list " + archive(name).string());
        EXPECT_EQ(listed.status, 0) << listed.out;
        return listed.out;
    }

    static inline std::filesystem::path s_unpacked;
};

TEST_F(DemoContent, TheArchivesHoldTheActorsScriptsAndSprites) {
    const std::string scripts = list("d400");
    const std::string pictures = list("d100");
    for (const char* directory :
         {"Actor\\Player\\PLYR\\", "Actor\\Enemy\\MOSS\\MOSS01\\", "Actor\\Enemy\\LOLP\\LOLP01\\"}) {
        for (const char* script : {"setup.lua.lcd", "actor.lua.lcd"}) {
            EXPECT_NE(scripts.find(std::string(directory) + script), std::string::npos)
                << directory << script;
        }
        EXPECT_NE(pictures.find(std::string(directory) + "Body.png"), std::string::npos) << directory;
    }
    EXPECT_NE(pictures.find("Landform\\Stairs\\Down\\Stairs.png"), std::string::npos);
    EXPECT_NE(scripts.find("Script\\Lib\\Actor\\Animation.lua.lcd"), std::string::npos);
    EXPECT_NE(scripts.find("Script\\Lib\\Actor\\Ability.lua.lcd"), std::string::npos);
    EXPECT_NE(list("d000").find("Common\\Texture\\Condition.dds"), std::string::npos);
}

// The grown moss ball (オオコケダマ) once shared the moss ball's sheet pixel for pixel; the
// stronger one is the bigger: in every walking frame its body covers more of the frame.
TEST_F(DemoContent, TheGrownMossBallIsBiggerThanTheMossBall) {
    const auto sheet = [&](const char* level) {
        Tavrin::Platform::Image image;
        std::string error;
        const std::filesystem::path path =
            unpackedData() / "d100" / "Actor" / "Enemy" / "MOSS" / level / "Body.png";
        EXPECT_TRUE(Tavrin::Platform::loadImageFile(path.string(), image, &error)) << path << ": " << error;
        return image;
    };
    const Tavrin::Platform::Image young = sheet("MOSS01");
    const Tavrin::Platform::Image grown = sheet("MOSS02");
    ASSERT_EQ(young.width, 1024);
    ASSERT_EQ(grown.width, young.width);
    ASSERT_EQ(grown.height, young.height);
    const auto inked = [](const Tavrin::Platform::Image& image, int column, int row) {
        int count = 0;
        for (int y = row * 128; y < row * 128 + 128; ++y) {
            for (int x = column * 128; x < column * 128 + 128; ++x) {
                count += (image.argb[static_cast<size_t>(y * image.width + x)] >> 24) > 128 ? 1 : 0;
            }
        }
        return count;
    };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 8; ++column) {
            EXPECT_GT(inked(grown, column, row), inked(young, column, row) * 3 / 2)
                << "column " << column << ", row " << row;
        }
    }
}

// The title's background movie is shown over the whole 800 x 600 screen. Made smaller and
// stretched, or at a lower quality, its gentle dusk gradient broke into flat squares: it is
// made at the size it is shown, at the encoder's best quality (the Theora identification
// header gives the picture's size and the quality it was made at).
TEST_F(DemoContent, TheTitleMovieIsMadeAtTheSizeItIsShownAtTheBestQuality) {
    std::ifstream in(unpackedData() / "d200" / "Movie" / "title.ogv", std::ios::binary);
    const std::string movie((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = movie.find("\x80theora");
    ASSERT_NE(at, std::string::npos);
    ASSERT_GT(movie.size(), at + 41);
    const auto byte = [&](size_t offset) {
        return static_cast<uint32_t>(static_cast<uint8_t>(movie[at + offset]));
    };
    const uint32_t width = byte(14) << 16 | byte(15) << 8 | byte(16);
    const uint32_t height = byte(17) << 16 | byte(18) << 8 | byte(19);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_EQ(byte(40) >> 2, 63u) << "the quality";
}

// A modder unpacks an archive, changes a file and packs the folder again: untouched, each of
// the game's own archives comes back the same, entries and bytes, names above the folder
// (d400's "..\\sample\\PellowLib.lua.lcd") included.
TEST_F(DemoContent, EachBuiltArchiveComesBackWholeThroughExtractAndPack) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrin-demo-repack-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const auto bytesOf = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const char* name : {"d000", "d100", "d200", "d300", "d400", "d500", "d900"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path repacked = folder / (std::string(name) + ".bin");
        const ProgramRun extracted = runProgram(toolPath("tfa-pack") + " extract " + archive(name).string() +
                                                " " + (folder / name).string());
        ASSERT_EQ(extracted.status, 0) << extracted.out;
        const ProgramRun packed =
            runProgram(toolPath("tfa-pack") + " pack " + (folder / name).string() + " " + repacked.string());
        ASSERT_EQ(packed.status, 0) << packed.out;
        EXPECT_EQ(list(name), runProgram(toolPath("tfa-pack") + " list " + repacked.string()).out);
        EXPECT_TRUE(bytesOf(repacked) == bytesOf(archive(name))) << "the repacked archive differs";
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "d400" / "%2E%2E" / "sample" / "PellowLib.lua"));
    std::filesystem::remove_all(folder);
}

TEST_F(DemoContent, EachDemoActorRunsFromTheBuiltArchivesWithoutAScriptError) {
    struct Actor {
        const char* kind;
        const char* directory;
    };
    for (const Actor& actor :
         {Actor{"player", "Actor/Player/PLYR/"}, Actor{"enemy", "Actor/Enemy/MOSS/MOSS01/"},
          Actor{"enemy", "Actor/Enemy/LOLP/LOLP01/"}}) {
        const ProgramRun checked = runProgram(toolPath("lua-check") + " --actor " + actor.kind + " " +
                                              unpackedData().string() + " " + actor.directory);
        EXPECT_EQ(checked.status, 0) << actor.directory << ":\n" << checked.out;
        EXPECT_NE(checked.out.find("ran without errors"), std::string::npos) << checked.out;
    }
}

// Every demo item and sign as the factories make them from the built archives at start, each
// item dressed with its picture by setupAnimation of its own directory.
TEST_F(DemoContent, EveryDemoItemIsMadeFromTheBuiltArchivesWithItsPicture) {
    const ProgramRun checked = runProgram(toolPath("lua-check") + " --items " + unpackedData().string());
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_NE(checked.out.find("ran without errors"), std::string::npos) << checked.out;
}

// The collapse actions that the hunger clock and debility push by their fixed paths lie in the
// archives and run their main chunk with the action's tables without a script error.
TEST_F(DemoContent, TheCollapseActionsLieInTheArchivesAndLoadCleanly) {
    const std::string scripts = list("d400");
    for (const char* name : {"DeadAction", "StarveAction"}) {
        const std::string stored = std::string("Script\\Lib\\Game\\Action\\Action\\") + name + ".lua.lcd";
        EXPECT_NE(scripts.find(stored), std::string::npos) << stored;
        const ProgramRun checked = runProgram(toolPath("lua-check") + " " + unpackedData().string() +
                                              " Script/Lib/Game/Action/Action/" + name + ".lua");
        EXPECT_EQ(checked.status, 0) << name << ":\n" << checked.out;
    }
}

// The level-up action lies in the archives and loads with the action's tables. The lollop's
// condition drives it every frame, past the update that answered false, and never ends it: the
// blinking stops with the body as it was and later updates change nothing.
TEST_F(DemoContent, TheLevelUpActionStopsBlinkingWithTheBodyAsItWasWhenDrivenPastItsEnd) {
    const std::string stored = "Script\\Lib\\Game\\Action\\Action\\EnemyLevelUPAction.lua.lcd";
    EXPECT_NE(list("d400").find(stored), std::string::npos);
    const ProgramRun checked = runProgram(toolPath("lua-check") + " " + unpackedData().string() +
                                          " Script/Lib/Game/Action/Action/EnemyLevelUPAction.lua");
    EXPECT_EQ(checked.status, 0) << checked.out;

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dostring(L, "Game = {}\n"
                               "Actor = {getBasicAnimation = function(a) return a end}\n"
                               "alphas = {}\n"
                               "PellowLib = {AnimationData = {setColor = function(_, _, _, _, _, a)\n"
                               "    alphas[#alphas + 1] = a end}}\n"),
              0);
    const std::string path = std::string(Tavrin::Test::sourceDir()) +
                             "/content/d400/Script/Lib/Game/Action/Action/EnemyLevelUPAction.lua";
    ASSERT_EQ(luaL_dofile(L, path.c_str()), 0) << lua_tostring(L, -1);
    ASSERT_EQ(luaL_dostring(L, "Game.Action.initialize('body') Game.Action.startAction()\n"
                               "answers = {}\n"
                               "for i = 1, 40 do answers[i] = Game.Action.updateAction(1 / 60) end\n"
                               "return #alphas, alphas[#alphas], answers[15], answers[16], answers[40]"),
              0)
        << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -5), 16) << "one colour a frame while it blinks, none after";
    EXPECT_EQ(lua_tonumber(L, -4), 1.0) << "the last colour is the body's own";
    EXPECT_TRUE(lua_toboolean(L, -3));
    EXPECT_FALSE(lua_toboolean(L, -2));
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_close(L);
}

// The demo weapon's and shield's attach scripts load with their library and run "attach" (here
// without an actor and item, as lua-check calls it) without a script error.
TEST_F(DemoContent, TheAttachScriptsRunWithoutAScriptError) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrin-demo-attach-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const ProgramRun extracted = runProgram(toolPath("tfa-pack") + " extract " + archive("d400").string() +
                                            " " + (folder / "d400").string());
    ASSERT_EQ(extracted.status, 0) << extracted.out;
    for (const char* script : {"Item/Weapon/110011/attach.lua", "Item/Shield/120011/attach.lua"}) {
        const ProgramRun checked =
            runProgram(toolPath("lua-check") + " --call attach " + folder.string() + " " + script);
        EXPECT_EQ(checked.status, 0) << script << ":\n" << checked.out;
    }
    std::filesystem::remove_all(folder);
}

// Every script fits the chunk buffer the game loads it into: actors' "setup.lua" 128 KiB and
// "actor.lua" 256 KiB, an item's "setup.lua" 96 KiB, a sign's 32 KiB, the factories' 128 KiB.
TEST_F(DemoContent, EveryScriptFitsTheBufferItIsLoadedInto) {
    std::istringstream listed(list("d400"));
    std::string line;
    int checked = 0;
    while (std::getline(listed, line)) {
        const size_t tab = line.find('\t');
        const size_t name = line.rfind('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const unsigned long size = std::stoul(line.substr(0, tab));
        const std::string path = line.substr(name + 1);
        unsigned long limit = 0;
        if (path.rfind("Actor\\", 0) == 0) {
            limit = path.find("actor.lua") != std::string::npos ? 256 * 1024 : 128 * 1024;
        } else if (path.rfind("Item\\", 0) == 0) {
            limit = 96 * 1024;
        } else if (path.rfind("Sign\\", 0) == 0) {
            limit = 32 * 1024;
        } else if (path.rfind("Script\\Item\\", 0) == 0 || path.rfind("Script\\Sign\\", 0) == 0) {
            limit = 128 * 1024;
        } else {
            continue;
        }
        EXPECT_LE(size, limit) << path;
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

// The definitions a factory's set-up script registers, read by running it with a recording
// registration function.
struct Definition {
    lua_Integer id = 0;
    std::string directory;
    lua_Integer type = 0;
    int argumentCount = 0;
};

std::vector<Definition> definitions(const std::string& script, const char* function) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    static std::vector<Definition>* collected = nullptr;
    std::vector<Definition> found;
    collected = &found;
    lua_register(L, function, [](lua_State* state) {
        Definition definition;
        definition.argumentCount = lua_gettop(state);
        definition.id = lua_tointeger(state, 2);
        definition.directory = lua_tostring(state, 3);
        definition.type = lua_tointeger(state, 4);
        collected->push_back(definition);
        return 0;
    });
    const std::string path = std::string(Tavrin::Test::sourceDir()) + "/content/d400/" + script;
    EXPECT_EQ(luaL_dofile(L, path.c_str()), 0) << lua_tostring(L, -1);
    lua_getglobal(L, "setup");
    lua_pushlightuserdata(L, &found);
    EXPECT_EQ(lua_pcall(L, 1, 0, 0), 0) << lua_tostring(L, -1);
    lua_close(L);
    collected = nullptr;
    return found;
}

// The demo items as the item factory registers them: each in the catalog under its item type,
// with its set-up script, and with an ID whose low 16 bits (all that recipes compare) name no
// recipe item but itself.
TEST(DemoContentScripts, TheDemoItemsAreCatalogItemsOfTheirTypeClearOfTheRecipeKeys) {
    std::set<uint32_t> recipeIDs;
    for (const Item::CRecipeInfo& row : Item::getRecipeInfoList()) {
        recipeIDs.insert(row.productID);
        for (int32_t i = 0; i < row.pairCount; ++i) {
            recipeIDs.insert(row.pairs[i] >> 16);
            recipeIDs.insert(row.pairs[i] & 0xFFFF);
        }
    }
    const std::vector<Definition> items = definitions("Script/Item/ItemSetup.lua", "addItemInfo");
    ASSERT_EQ(items.size(), 14u);
    // Gold (money, 7), the throwing knife (other, 11) and the keepsake given for a cleared quest
    // of an old save (14) have types the catalog has no list for; their IDs name no catalog item.
    const std::map<uint32_t, int32_t> uncatalogued = {{900, 7}, {800, 11}, {1098, 14}};
    const std::filesystem::path d400 = std::filesystem::path(Tavrin::Test::sourceDir()) / "content" / "d400";
    for (const Definition& item : items) {
        const auto id = static_cast<uint32_t>(item.id);
        int32_t category = 0;
        if (const auto own = uncatalogued.find(id); own != uncatalogued.end()) {
            EXPECT_EQ(item.type, own->second) << id;
            EXPECT_EQ(Item::getCatalogIndex(id, category), 2147483647) << id;
        } else {
            EXPECT_NE(Item::getCatalogIndex(id, category), 2147483647) << id;
            EXPECT_EQ(category, item.type) << id;
        }
        EXPECT_EQ(item.argumentCount, 5) << id << ": with its rarity";
        EXPECT_TRUE(std::filesystem::exists(d400 / (item.directory + "setup.lua"))) << item.directory;
        const uint32_t low = id & 0xFFFF;
        EXPECT_NE(low, 0xFFFFu) << id;
        EXPECT_TRUE(low == id || recipeIDs.count(low) == 0) << id << " acts as " << low << " in recipes";
    }
    const std::vector<Definition> signs = definitions("Script/Sign/SignSetup.lua", "addSignInfo");
    std::set<lua_Integer> signIDs;
    for (const Definition& sign : signs) {
        signIDs.insert(sign.id);
        EXPECT_TRUE(std::filesystem::exists(d400 / (sign.directory + "setup.lua"))) << sign.directory;
    }
    EXPECT_EQ(signIDs, (std::set<lua_Integer>{18, 57, 59, 68, 103, 104, 116, 122, 126, 165}));
}

// The stories call the heroine by the name the game, the log and the result give her: each of
// them run with a recording "msg" speaks only with her, the village elder or the narrator, and
// the prologue names her.
TEST(DemoContentScripts, TheStoriesCallTheHeroineByThePlayersName) {
    const std::filesystem::path d400 = std::filesystem::path(Tavrin::Test::sourceDir()) / "content" / "d400";
    std::ifstream actor(d400 / "Actor/Player/PLYR/actor.lua");
    const std::string source((std::istreambuf_iterator<char>(actor)), std::istreambuf_iterator<char>());
    const std::string call = "Actor.setName(actor, \"";
    const size_t start = source.find(call);
    ASSERT_NE(start, std::string::npos);
    const size_t nameStart = start + call.size();
    const std::string heroine = source.substr(nameStart, source.find('"', nameStart) - nameStart);
    ASSERT_FALSE(heroine.empty());

    size_t stories = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(d400 / "Script/ADV/Script")) {
        if (entry.path().extension() != ".lua") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        // The story's own calls, the prologue's flag unset so that it is told.
        ASSERT_EQ(
            luaL_dostring(
                L, "spoken = {}\n"
                   "function msg(name, text) spoken[#spoken + 1] = {name, text} end\n"
                   "function bg() end\n"
                   "local none = function() end\n"
                   "Game = {Setting = {ADV = {setNextScene = none}, WorldMap = {setBootMode = none}},\n"
                   "        Data = {getGlobalFlag = function() return false end, setGlobalFlag = none}}\n"),
            0);
        ASSERT_EQ(luaL_dofile(L, entry.path().c_str()), 0) << lua_tostring(L, -1);
        std::string texts;
        lua_getglobal(L, "spoken");
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            lua_rawgeti(L, -1, 1);
            lua_rawgeti(L, -2, 2);
            const std::string speaker = lua_tostring(L, -2);
            texts += lua_tostring(L, -1);
            EXPECT_TRUE(speaker == heroine || speaker == "長老" || speaker.empty()) << speaker;
            lua_pop(L, 3);
        }
        lua_close(L);
        if (entry.path().filename() == "001.lua" && entry.path().parent_path().filename() == "Wrenna") {
            EXPECT_NE(texts.find(heroine + "、起きておるか。"), std::string::npos) << texts;
        }
        ++stories;
    }
    EXPECT_GE(stories, 5u);
}

// Each demo sign as the sign factory makes it: set up by its own script from the built
// archives, with the texts, prices and levels of a sign and put only on the items whose
// equipment slot gives it its meaning.
TEST_F(DemoContent, EachDemoSignIsSetUpFromTheBuiltArchives) {
    constexpr int32_t kShield = 1;
    constexpr int32_t kWeapon = 2;
    constexpr int32_t kAmulet = 6;
    constexpr int32_t kKeepsake = 14;
    const std::map<lua_Integer, std::set<int32_t>> slots = {
        {18, {kWeapon}},           {57, {kKeepsake}},
        {59, {kKeepsake}},         {68, {kShield}},
        {103, {kAmulet}},          {104, {kAmulet}},
        {116, {kShield, kAmulet}}, {122, {kShield, kAmulet}},
        {126, {kShield}},          {165, {kWeapon, kShield, kAmulet}}};

    installScriptBindings();
    const auto previous =
        setScriptReaderProvider(std::make_shared<LuaCheck::CFolderReaderProvider>(unpackedData()));
    std::vector<std::string> errors;
    {
        CScopedScriptErrorHandler handler([&](const ScriptError& error) { errors.push_back(error.message); });
        for (const Definition& definition : definitions("Script/Sign/SignSetup.lua", "addSignInfo")) {
            Item::Sign::CSign sign(static_cast<uint32_t>(definition.id));
            const std::u16string directory = Tavrin::Utility::widen(definition.directory);
            ASSERT_TRUE(sign.setup(directory)) << definition.directory;
            EXPECT_FALSE(sign.getSymbol().empty()) << definition.id;
            EXPECT_FALSE(sign.getName().empty()) << definition.id;
            EXPECT_FALSE(sign.getAboutText().empty()) << definition.id;
            EXPECT_GT(sign.getPrice(), 0) << definition.id;
            EXPECT_EQ(sign.getMaxLevel(), 5) << definition.id;
            ASSERT_EQ(slots.count(definition.id), 1u) << definition.id;
            for (int32_t type = 0; type < 32; ++type) {
                EXPECT_EQ(sign.canApplyFor(type), slots.at(definition.id).count(type) == 1)
                    << "sign " << definition.id << ", item type " << type;
            }
        }
    }
    setScriptReaderProvider(previous);
    uninstallScriptBindings();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The bag and the log show an item with the general window's icon of its kind: for each demo
// item, that cell of the built icon sheet is the middle of the picture the item lies on the
// floor with (of the kind's first demo item where the kind has several), not a drawn token; the
// materials' icon shows both herbs, so the yellow herb is not shown as the red one.
TEST_F(DemoContent, EachDemoItemsIconInTheBagAndTheLogIsItsOwnPicture) {
    struct Cell {
        int x;
        int y;
    };
    // The icon cells of the kinds the demo items are of, as the general window registers them.
    const std::map<lua_Integer, Cell> cells = {{1, {0, 0}},     {2, {64, 0}},     {5, {0, 64}},
                                               {6, {64, 64}},   {7, {128, 64}},   {8, {192, 64}},
                                               {10, {64, 128}}, {11, {128, 128}}, {15, {256, 0}}};
    // Items whose kind's icon shows another demo item of the same kind.
    const std::map<lua_Integer, lua_Integer> sharing = {{20001, 300}, {100211, 100011}};
    constexpr lua_Integer kKeepsake = 1098; // the sign lists' plate is its icon
    // The materials' icon shows the red and the yellow herb side by side: each herb's own
    // colour (its flower's middle) is in it. The powder ground from them shows the herbs.
    const std::set<lua_Integer> herbs = {10102, 10103};
    constexpr lua_Integer kPowder = 10501;

    const std::filesystem::path d400 = std::filesystem::path(Tavrin::Test::sourceDir()) / "content" / "d400";
    const std::vector<Definition> items = definitions("Script/Item/ItemSetup.lua", "addItemInfo");
    std::map<lua_Integer, std::string> pictureOf;
    for (const Definition& item : items) {
        std::ifstream setup(d400 / (item.directory + "setup.lua"));
        const std::string source((std::istreambuf_iterator<char>(setup)), std::istreambuf_iterator<char>());
        const std::string assignment = "g_animationFileName = \"";
        const size_t start = source.find(assignment);
        ASSERT_NE(start, std::string::npos) << item.directory;
        const size_t nameStart = start + assignment.size();
        pictureOf[item.id] = source.substr(nameStart, source.find('"', nameStart) - nameStart);
    }

    Tavrin::Platform::Image sheet;
    std::string error;
    ASSERT_TRUE(Tavrin::Platform::loadImageFile(
        (unpackedData() / "d000" / "Common" / "Texture" / "GeneralWindow" / "Icon.png").string(), sheet,
        &error))
        << error;
    const auto near = [](uint32_t want, uint32_t got) {
        for (int shift = 0; shift < 32; shift += 8) {
            if (std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)) >
                2) {
                return false;
            }
        }
        return true;
    };
    for (const Definition& item : items) {
        if (item.id == kKeepsake || item.id == kPowder) {
            continue;
        }
        SCOPED_TRACE(item.id);
        ASSERT_EQ(cells.count(item.type), 1u) << "kind " << item.type;
        const Cell cell = cells.at(item.type);
        const auto shared = sharing.find(item.id);
        const std::string& path = pictureOf.at(shared != sharing.end() ? shared->second : item.id);
        Tavrin::Platform::Image picture;
        ASSERT_TRUE(
            Tavrin::Platform::loadImageFile((unpackedData() / "d100" / path).string(), picture, &error))
            << path << ": " << error;
        const auto iconPixel = [&](int x, int y) {
            return sheet.argb[static_cast<size_t>((cell.y + y) * sheet.width + cell.x + x)];
        };
        if (herbs.count(item.id) != 0) {
            const uint32_t flower = picture.argb[static_cast<size_t>(13 * picture.width + 24)];
            int coloured = 0;
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 40; ++x) {
                    coloured += near(flower, iconPixel(x, y)) ? 1 : 0;
                }
            }
            EXPECT_GT(coloured, 40) << path << ": its colour is in the icon";
            continue;
        }
        int differing = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                differing +=
                    near(picture.argb[static_cast<size_t>((y + 4) * picture.width + x + 4)], iconPixel(x, y))
                        ? 0
                        : 1;
            }
        }
        EXPECT_EQ(differing, 0) << path;
    }
}

} // namespace
} // namespace Fenmoor::Test

namespace Fenmoor::Test {
namespace {

// The companion a guardian armour calls, and the effect sheets the armour and the killing aura
// cut by fixed sizes: uncompressed DDS files 1024 pixels square.
TEST_F(DemoContent, TheArmoursCompanionAndTheConditionEffectSheetsAreBuilt) {
    const std::string scripts = list("d400");
    const std::string pictures = list("d100");
    const std::string companion = "Actor\\Enemy\\GLRM\\GLRM01\\";
    for (const char* script : {"setup.lua.lcd", "actor.lua.lcd"}) {
        EXPECT_NE(scripts.find(companion + script), std::string::npos) << script;
    }
    EXPECT_NE(pictures.find(companion + "Body.png"), std::string::npos);
    const ProgramRun checked = runProgram(toolPath("lua-check") + " --actor enemy " +
                                          unpackedData().string() + " Actor/Enemy/GLRM/GLRM01/");
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_NE(checked.out.find("ran without errors"), std::string::npos) << checked.out;

    for (const char* name : {"GlermArmor.dds", "aura_killing.dds"}) {
        EXPECT_NE(pictures.find(std::string("Effect\\") + name), std::string::npos) << name;
        std::ifstream file(unpackedData() / "d100" / "Effect" / name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        ASSERT_EQ(Tavrin::Platform::sniffImageFormat(bytes.data(), bytes.size()),
                  Tavrin::Platform::ImageFormat::Dds)
            << name;
        Tavrin::Platform::Image image;
        ASSERT_TRUE(Tavrin::Platform::decodeDds(bytes.data(), bytes.size(), image)) << name;
        EXPECT_EQ(image.width, 1024) << name;
        EXPECT_EQ(image.height, 1024) << name;
        EXPECT_EQ(bytes.size(), 128u + 1024u * 1024u * 4u) << name << ": 32 bits a pixel, uncompressed";
    }
}

} // namespace
} // namespace Fenmoor::Test
