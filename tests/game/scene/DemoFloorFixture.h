#pragma once
// The demo dungeon played headless over the built archives: the dungeon scene sets its floors up
// from their scripts on its loader, and the keys are pressed as a player presses them. Skipped
// when the content was not built.
#include "game/actor/Actor.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Turn.h"
#include "game/dungeon/TurnController.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/scene/SceneID.h"
#include "game/ui/PlayerLayer.h"
#include "tests/game/scene/ScriptSceneTest.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {

namespace DemoFloorKit {
constexpr const char16_t* kFirstFloor = u"Dungeon/T01/001.lua";
constexpr float kFrame = 1.0f / 60.0f;

// The built archives' entries in one folder, as the game reads them: unpacked with the packer
// once for the process (every test reads the same), removed at its end.
struct ExtractedData {
    std::filesystem::path folder;
    std::string failure; // why they could not be unpacked
};
inline const ExtractedData& extractedData() {
    struct Unpacked : ExtractedData {
        Unpacked() {
            std::string pattern = (std::filesystem::temp_directory_path() / "demo-data-XXXXXX").string();
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            if (mkdtemp(buffer.data()) == nullptr) {
                failure = "no temporary folder";
                return;
            }
            folder = buffer.data();
            const std::filesystem::path built = Tavrin::Test::dataDir();
            for (const char* name : {"d000", "d100", "d200", "d300", "d400", "d500", "d900"}) {
                const Tavrin::Test::ProgramRun run = Tavrin::Test::runProgram(
                    Tavrin::Test::toolPath("tfa-pack") + " extract " +
                    (built / (std::string(name) + ".bin")).string() + " " + folder.string());
                if (run.status != 0) {
                    failure += std::string(name) + ": " + run.out;
                }
            }
        }
        ~Unpacked() {
            std::error_code error;
            std::filesystem::remove_all(folder, error);
        }
    };
    static const Unpacked unpacked;
    return unpacked;
}
} // namespace DemoFloorKit

// One line of a key file: the game keys held for a number of frames.
struct KeyLine {
    int frames = 0;
    std::vector<uint32_t> keys;
};

// "<frames> <key> <key> ..." a line; '#' starts a comment.
inline std::vector<KeyLine> readKeyFile(const std::filesystem::path& path) {
    std::vector<KeyLine> lines;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        KeyLine held;
        if (!(fields >> held.frames)) {
            continue;
        }
        for (uint32_t key = 0; fields >> key;) {
            held.keys.push_back(key);
        }
        lines.push_back(held);
    }
    return lines;
}

class DemoFloor : public ScriptSceneTest {
protected:
    static constexpr const char16_t* kFirstFloor = DemoFloorKit::kFirstFloor;
    static constexpr float kFrame = DemoFloorKit::kFrame;

    void SetUp() override {
        ScriptSceneTest::SetUp();
        const std::filesystem::path built = Tavrin::Test::dataDir();
        if (!std::filesystem::exists(built / "d200.bin")) {
            GTEST_SKIP() << "the content was not built";
        }
        const DemoFloorKit::ExtractedData& extracted = DemoFloorKit::extractedData();
        ASSERT_EQ(extracted.failure, "");
        previous =
            setScriptReaderProvider(std::make_shared<LuaCheck::CFolderReaderProvider>(extracted.folder));
        auto items = std::make_shared<Item::CItemFactory>();
        auto signs = std::make_shared<Item::Sign::CSignFactory>();
        ASSERT_TRUE(items->setup());
        ASSERT_TRUE(signs->setup());
        game->setItemFactory(items);
        game->setSignFactory(signs);
        data->reset();
        ASSERT_NE(data->getPlayer(), nullptr);
        useScenes(realScenes());
    }
    // The scenes the game's own code plays; every other type is a plain scene.
    virtual std::set<int32_t> realScenes() const { return {Scene::SceneTypes::Dungeon}; }
    void TearDown() override {
        if (previous) {
            controller().reset();
            game->setItemFactory(nullptr);
            game->setSignFactory(nullptr);
            setScriptReaderProvider(previous);
        }
        ScriptSceneTest::TearDown();
    }

    // Enters the dungeon scene on the block's request and plays frames until the floor is
    // entered; the dungeon.
    std::shared_ptr<Dungeon::CDungeon> enter(bool resume, const char16_t* floor = kFirstFloor) {
        CDungeonSetting& block = settings->getDungeonSetting();
        block.resume = resume ? 1 : 0;
        block.slot = 0;
        block.dungeonScriptPath.assign(floor);
        controller().jumpScene(Scene::SceneTypes::Dungeon);
        for (int frames = 0; frames < 3000; ++frames) {
            frame(kFrame);
            const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
            if (dungeon && !dungeon->isInLoadingState()) {
                return dungeon;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
        ADD_FAILURE() << "the floor was never entered: scene " << controller().getCurrentSceneID()
                      << " dungeon " << (dungeon != nullptr) << " tick "
                      << (dungeon ? dungeon->getStateTick() : 0) << " loaded "
                      << (dungeon && dungeon->isLoadingScreenLoaded()) << " jobs done "
                      << (dungeon && dungeon->isJobListEmpty());
        return nullptr;
    }
    // As enter, but the frames wait until the loader has set the floor up: the frames the
    // loading screen then stays up (`screenFrames`) are its script's wish and the fade, however
    // fast the machine sets floors up.
    std::shared_ptr<Dungeon::CDungeon> enterOnceSetUp(bool resume, int& screenFrames) {
        CDungeonSetting& block = settings->getDungeonSetting();
        block.resume = resume ? 1 : 0;
        block.slot = 0;
        block.dungeonScriptPath.assign(kFirstFloor);
        controller().jumpScene(Scene::SceneTypes::Dungeon);
        std::shared_ptr<Dungeon::CDungeon> dungeon;
        for (int frames = 0; frames < 10 && !dungeon; ++frames) {
            frame(kFrame);
            dungeon = game->getDungeon();
        }
        if (!dungeon) {
            ADD_FAILURE() << "no dungeon";
            return nullptr;
        }
        for (int waits = 0; waits < 30000 && !dungeon->isJobListEmpty(); ++waits) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (screenFrames = 0; screenFrames < 3000 && dungeon->isInLoadingState(); ++screenFrames) {
            frame(kFrame);
        }
        EXPECT_FALSE(dungeon->isInLoadingState()) << "the floor was never entered";
        return dungeon;
    }
    void leave() {
        controller().jumpScene(Scene::SceneTypes::Title);
        frame(kFrame);
    }
    // Frames with the keys of the file held, each pushed in its first frame only.
    void play(const std::vector<KeyLine>& lines) {
        for (const KeyLine& held : lines) {
            for (int i = 0; i < held.frames; ++i) {
                hands->hold(held.keys);
                frame(kFrame);
            }
        }
    }
    // Scripted actions are loaded on the action loader: frames until the floor's actions are done
    // and her turn is back with her keys read again (a key pushed before that is lost, as a
    // player's is). A deed chosen in a menu ends her turn only at the first poll of her keys
    // after its actions, and a closed menu gives way to the idle keys at a poll too: that poll
    // reads no key, so it must have passed as well. How many frames all this takes depends on
    // how soon the loader has the deed's script ready.
    void settleActions(Dungeon::CDungeon& dungeon) {
        const auto* layer = dynamic_cast<const SceneLayer::CPlayerLayer*>(dungeon.getPlayerLayer().get());
        ASSERT_NE(layer, nullptr);
        const auto waiting = [&] {
            return dungeon.getActionManager()->isBusy() ||
                   dungeon.getPlayer()->getTurnState() == Dungeon::CTurn::TurnState_Waiting ||
                   layer->isEndTurnRequested() ||
                   layer->getInputState() != SceneLayer::CPlayerLayer::InputState_Idle;
        };
        for (int frames = 0; frames < 3000 && waiting(); ++frames) {
            frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Leaves her alone on the floor.
    static void removeCreatures(Dungeon::CDungeon& dungeon) {
        std::vector<Actor::CActor*> creatures;
        for (const auto& actor : dungeon.getTurnController()->getActorList()) {
            if (actor && actor.get() != dungeon.getPlayer()) {
                creatures.push_back(actor.get());
            }
        }
        for (Actor::CActor* creature : creatures) {
            dungeon.removeActor(creature);
        }
    }
    std::filesystem::path floorState() const { return folder.path() / "c.bin001.bin"; }

    std::shared_ptr<IScriptReaderProvider> previous;
};

} // namespace Fenmoor::Test
