// Loading the saved game where memory runs out: whichever allocation of the load fails (the
// player's set-up scripts included), the load ends by the memory error or is refused as one,
// never calls the file damaged, and leaves the slot as it was for a run that has the memory.
#include "game/actor/Player.h"
#include "game/core/script/LuaApi.h"
#include "game/core/script/ScriptError.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"
#include "game/data/setting/SettingDataManager.h"
#include "tests/game/data/serializer/SerializerFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/memory/LuaAllocators.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;

using Tavrin::Test::refuseEverything;
using Tavrin::Test::refuseLargeBlocks;

class GameDataLoadOutOfMemory : public SerializerFixture {
protected:
    void SetUp() override {
        SerializerFixture::SetUp();
        auto owned = std::make_unique<CGameDataManager>();
        data = owned.get();
        CGameManager::getInstance()->setGameData(std::move(owned));
        data->reset();
        parts.gameData = data;
        parts.records = &records;
        parts.settings = &settings;
        context = std::make_unique<CGameSaveDataContext>(parts);
        data->setPlayerMoney(4321);
        data->getPlayerObject()->setName(u"ミオ");
        ASSERT_TRUE(CSaveDataController(*context).saveGameData(0));
        gameData = directory.read("c.bin000.bin");
    }
    void TearDown() override {
        CLuaApi::setStateAllocator(nullptr, nullptr);
        CGameManager::getInstance()->setGameData(nullptr);
        SerializerFixture::TearDown();
    }

    enum class Outcome { Loaded, Ended, Refused };

    // Loads the slot (a whole save, beside a floor state) with what `shortOfMemory` sets up in
    // force, and checks what every outcome must leave: no word of damage, and a refusal that
    // names memory in its line and its script error.
    template <typename Short> Outcome load(Short&& shortOfMemory) {
        directory.write("c.bin000.bin", gameData);
        directory.write("c.bin001.bin", {1, 2, 3});
        std::vector<std::string> scriptErrors;
        const CScopedScriptErrorHandler recording(
            [&scriptErrors](const ScriptError& error) { scriptErrors.push_back(error.message); });
        Tavrin::Test::LogCapture log;
        Outcome outcome = Outcome::Refused;
        shortOfMemory(true);
        try {
            outcome = CSaveDataController(*context).loadGameData(0) ? Outcome::Loaded : Outcome::Refused;
        } catch (const std::bad_alloc&) {
            outcome = Outcome::Ended;
        }
        shortOfMemory(false);
        EXPECT_FALSE(log.contains("damaged"));
        if (outcome == Outcome::Refused) {
            EXPECT_TRUE(log.contains("c.bin000.bin: not enough memory to read it"));
            EXPECT_FALSE(scriptErrors.empty());
            for (const std::string& error : scriptErrors) {
                EXPECT_NE(error.find("not enough memory"), std::string::npos) << error;
            }
        }
        return outcome;
    }

    // A lack of memory says nothing about the file: the game data this run wrote is still its
    // own, and the next save of the slot replaces it without keeping it aside.
    void expectTheSlotAsItWas() {
        data->reset();
        ASSERT_TRUE(CSaveDataController(*context).saveGameData(0));
        EXPECT_FALSE(exists("c.bin000.bin.unread"));
    }

    void expectTheSaveLoaded() {
        EXPECT_EQ(data->getPlayerMoney(), 4321u);
        EXPECT_EQ(data->getPlayerObject()->getName(), u"ミオ");
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(directory.path() / name); }

    Tavrin::Test::ScratchDirectory directory;
    CGameDataManager* data = nullptr;
    Record::RecordManager records;
    CSettingDataManager settings;
    CGameSerializer::CParts parts;
    std::unique_ptr<CGameSaveDataContext> context;
    std::vector<uint8_t> gameData;
};

TEST_F(GameDataLoadOutOfMemory, EachAllocationFailingInTurnLoadsEndsOrRefusesNeverAsDamage) {
    int outcomes[3] = {};
    bool failureCame = true;
    for (int succeeding = 0; failureCame && succeeding < 20000; ++succeeding) {
        SCOPED_TRACE("allocation " + std::to_string(succeeding));
        const Outcome outcome = load([&](bool on) {
            if (!on) {
                failureCame = !MemoryBudget::failureIsPending();
            }
            MemoryBudget::failOnThisThreadAfter(on ? succeeding : -1);
        });
        ++outcomes[static_cast<int>(outcome)];
        if (outcome != Outcome::Loaded) {
            // What this run may replace is as it was: the game data it wrote is still its own.
            EXPECT_TRUE(context->saveFolderRecord().isUsed(u"c.bin000.bin"));
        }
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_FALSE(failureCame) << "the load never got to its end";
    expectTheSaveLoaded();
    EXPECT_GT(outcomes[static_cast<int>(Outcome::Ended)], 0);
    std::printf("each of the load's allocations failing: %d ended, %d refused, %d loaded\n",
                outcomes[static_cast<int>(Outcome::Ended)], outcomes[static_cast<int>(Outcome::Refused)],
                outcomes[static_cast<int>(Outcome::Loaded)]);
}

TEST_F(GameDataLoadOutOfMemory, ScriptsWithoutMemoryRefuseTheLoadNeverAsDamage) {
    // A long text, as a script with a table of messages holds: the compiler's buffer for it is
    // more than refuseLargeBlocks gives.
    const std::string longText = "local notes = \"" + std::string(100000, 'n') + "\"\n";
    // The player's set-up takes its look from a module, as the demo's does; each way a script
    // loads code gives the module to it.
    const std::string usesTheModule = "function setActor(a) end\nfunction setup() setupAnimation() end\n"
                                      "function setupAnimation() Actor.Animation.setup() end\n";
    const std::string module = longText + "Actor.Animation = { setup = function() end }\n";
    struct Case {
        const char* name;
        lua_Alloc allocator;
        std::string setup;
    };
    const Case cases[] = {
        {"no script state can be made", refuseEverything, kActorSetup},
        {"the player's set-up cannot be compiled", refuseLargeBlocks, kActorSetup + longText},
        {"a module it requires cannot be compiled", refuseLargeBlocks,
         "Lua.require(\"Script.Lib.Actor.Animation\")\n" + usesTheModule},
        {"a file it runs cannot be compiled", refuseLargeBlocks,
         "Lua.dofile(\"Script\\\\Lib\\\\Actor\\\\Animation.lua\")\n" + usesTheModule},
        {"a file it loads cannot be compiled", refuseLargeBlocks,
         "Lua.loadfile(\"Script\\\\Lib\\\\Actor\\\\Animation.lua\")()\n" + usesTheModule},
    };
    kit.scripts().add(u"Script/Lib/Actor/Animation.lua", module);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.scripts().add(u"Actor/Player/PLYR/setup.lua", c.setup);
        EXPECT_EQ(load([&c](bool on) { CLuaApi::setStateAllocator(on ? c.allocator : nullptr, nullptr); }),
                  Outcome::Refused);
        expectTheSlotAsItWas();
        // With the memory, each set-up loads the save.
        EXPECT_EQ(load([](bool) {}), Outcome::Loaded);
        expectTheSaveLoaded();
    }
}

} // namespace
} // namespace Fenmoor::Test
