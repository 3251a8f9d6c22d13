#pragma once

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "engine/thread/Singleton.h"
#include "game/actor/Player.h"
#include "game/actor/condition/ConditionController.h"
#include "game/core/manager/GameManager.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "tests/support/FloorKit/Equipment.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Fenmoor::Actor::Condition::Test {

using Fenmoor::Test::CFakeActor;
using Fenmoor::Test::CFloorKit;

// Declared first, so that the game manager goes after the floor kit has given it back.
struct ReleasesGameManager {
    ~ReleasesGameManager() { Tavrin::System::singleton<CGameManager>::release(); }
};

// A 32-bit integer's bytes as a save block holds them.
inline std::vector<uint8_t> i32(int32_t value) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A condition's length with no limit.
constexpr int32_t kNoLimit = CConditionBase::kNoLimit;

// A set-up script that notes the look it gives and the actor it dresses ("lollop,A").
inline std::string lookScript(const std::string& look) {
    return "function setActor(a) Game.note('" + look + "', a) end\nfunction setupAnimation() end\n";
}

// Makes the actor a boss: weight 9 among its original parameters.
inline void makeBoss(CActor& actor) {
    actor.getOriginParam().setWeight(9, 1.0f);
}

// The raw draw that makes getRangeReal(min, max) give the largest value not above `value`
// (found by asking the generator's own formula, so that the bound is met exactly).
inline uint32_t rawAtMost(float min, float max, float value) {
    auto real = [min, max](uint32_t raw) {
        Tavrin::Test::ScriptedRandom one({raw});
        return one.getRangeReal(min, max);
    };
    uint64_t low = 0;
    uint64_t high = 0xFFFFFFFFu;
    while (low < high) {
        const uint64_t middle = low + (high - low + 1) / 2;
        if (real(static_cast<uint32_t>(middle)) <= value) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return static_cast<uint32_t>(low);
}

// The remaining turns of any condition that saves them first: the 32-bit value after the
// base's two bytes.
inline int32_t savedTurns(CConditionBase& condition) {
    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    condition.serialize(writer);
    int32_t turns = 0;
    std::memcpy(&turns, writer.getBuffer().data() + 2, sizeof(turns));
    return turns;
}

inline std::vector<uint8_t> saveBlock(CConditionController& controller) {
    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    controller.serialize(writer);
    return writer.getBuffer();
}

inline bool loadBlock(CConditionController& controller, const std::vector<uint8_t>& bytes) {
    Tavrin::Serialization::TvSerializer reader;
    reader.getBuffer() = bytes;
    reader.setMode(false);
    controller.serialize(reader);
    return !reader.hasFailed() && reader.remaining() == 0;
}

// An animation with one step per named range.
inline void giveRanges(Tavrin::PellowLib::TvZimObject& animation, const std::vector<std::u16string>& names) {
    using namespace Tavrin::PellowLib;
    animation.getChipList().push_back(std::make_shared<TvChipData>(0, 0.0f, 0.0f, 32.0f, 32.0f));
    for (uint32_t i = 0; i < names.size(); ++i) {
        animation.getAnimationList().push_back(std::make_shared<TvAnimationData>(0, 1.0f));
        animation.getPlayRangeList().push_back(
            std::make_shared<TvZimObject::TvPlayRangeData>(i, i, names[i]));
    }
}

// A floor of one room (x 1..5, y 1..3) with a corridor from (6, 2) to (8, 2); the action
// requests, the battle log and the random draws are the kit's recordings.
class ConditionFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kImmuneBit = 1u << 4;

    ConditionFixture()
        : kit({"##########", "#ooooo####", "#ooooo...#", "#ooooo####", "##########"}),
          requests(kit.recordActionRequests()) {}

    // A fake actor of the type standing on the cell.
    std::shared_ptr<CFakeActor> actorAt(Dungeon::CPoint at, int32_t type = CActor::ActorType_Enemy) {
        return kit.addActor(at, type);
    }

    // A real player (alive by its life) on the cell, the dungeon's player. With a script, it is
    // set up from memory with that "actor.lua".
    std::shared_ptr<CPlayer> realPlayer(Dungeon::CPoint at, const std::string& actorScript = {}) {
        auto player = std::make_shared<CPlayer>();
        if (!actorScript.empty()) {
            kit.scripts().add(u"Test/Player/setup.lua", "\n");
            kit.scripts().add(u"Test/Player/actor.lua", actorScript);
            EXPECT_TRUE(player->setup(u"Test/Player/"));
        }
        EXPECT_TRUE(kit.dungeon().addTurnActor(player, false));
        EXPECT_TRUE(kit.dungeon().forcePutCellObject(player.get(), at));
        kit.dungeon().setPlayer(player.get());
        CActorStatus& status = player->getActorStatus();
        status.setMaxLife(100.0f);
        status.setLife(50.0f);
        return player;
    }

    // An item of the type carried and equipped in its slot, with the abilities in its slots and
    // the signs (ID, level, cursed) as main sign then slot signs.
    using SignPlan = Fenmoor::Test::CSignPlan;
    Item::CItem& equip(CActor& actor, int32_t itemType, const std::vector<uint32_t>& abilities,
                       const std::vector<SignPlan>& signs = {}) {
        return Fenmoor::Test::equipItem(kit, actor, itemType, abilities, signs);
    }

    // Replaces the game's generator by the raw draws.
    void script(std::vector<uint32_t> raws) { kit.scriptRandom(std::move(raws)); }
    size_t draws() const { return kit.randomDrawCount(); }

    std::vector<std::u16string> lines() {
        std::vector<std::u16string> texts;
        for (const auto& message : kit.messages().messages) {
            texts.push_back(message.text);
        }
        return texts;
    }

    ReleasesGameManager releaser;
    CFloorKit kit;
    Fenmoor::Test::CRecordingActionRequests& requests;
};

} // namespace Fenmoor::Actor::Condition::Test
