#pragma once

#include "game/actor/Actor.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/item/DamageCalculate.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "tests/support/FloorKit/Equipment.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Fenmoor::Test {

// Game data with a player and money.
class CDamageGameData final : public IGameData {
public:
    uint32_t createUniqueID() override { return m_next++; }
    std::shared_ptr<Actor::CActor> getPlayer() const override { return player; }
    const std::u16string& getImitatorName() const override { return m_imitator; }
    uint32_t getPlayerMoney() const override { return money; }

    std::shared_ptr<Actor::CActor> player;
    uint32_t money = 0;

private:
    uint32_t m_next = 500;
    std::u16string m_imitator = u"偽者";
};

// A small floor: a room of 5 x 3 cells (x 1..5, y 1..3) with a corridor cell at (6, 2); the
// player at (2, 2) and an enemy at (3, 2). The game data knows the player; the action requests,
// the battle log, the popups and the random draws are the kit's recordings.
class DamageFixture : public ::testing::Test {
protected:
    DamageFixture()
        : kit({"########", "#ooooo##", "#ooooo.#", "#ooooo##", "########"}),
          requests(kit.recordActionRequests()), player(kit.placePlayer({2, 2})), enemy(kit.addActor({3, 2})) {
        auto data = std::make_unique<CDamageGameData>();
        gameData = data.get();
        gameData->player = std::shared_ptr<Actor::CActor>(&player, [](Actor::CActor*) {});
        CGameManager::getInstance()->setGameData(std::move(data));
        player.setName(u"霊夢");
        enemy->setName(u"毛玉");
    }
    ~DamageFixture() override { CGameManager::getInstance()->setGameData(nullptr); }

    // The raw draw that makes getRangeReal(min, max) give `value`.
    static uint32_t real(float min, float max, double value) {
        return static_cast<uint32_t>((value - min) / (max - min) * 4294967296.0);
    }
    // The raw draw of a percentage roll (0..100).
    static uint32_t percent(double value) { return real(0.0f, 100.0f, value); }
    // The raw draw of the spread that gives spread / 128 = factor.
    static uint32_t spread(double factor) { return real(106.0f, 150.0f, factor * 128.0); }

    // An item of the type in the actor's inventory, equipped in its slot, with the abilities
    // in its slots and the uncursed signs (ID, level) as main sign and slot signs.
    Item::CItem& equip(Actor::CActor& actor, int32_t itemType, const std::vector<uint32_t>& abilities = {},
                       const std::vector<std::pair<uint32_t, int32_t>>& signs = {}) {
        std::vector<CSignPlan> plans;
        for (const auto& [signID, level] : signs) {
            plans.push_back(
                {signID, level, false, u"印" + std::u16string(1, static_cast<char16_t>(u'0' + signID % 10))});
        }
        return equipItem(kit, actor, itemType, abilities, plans);
    }

    static void setCategory(Actor::CActor& actor, uint32_t category) {
        Actor::CActorStatus& status = actor.getActorStatus();
        status.setCategory(status.getCategory() | 1u << category);
        actor.getOriginParam().setWeight(category, 1.0f);
    }

    // The battle-log texts so far.
    std::vector<std::u16string> lines() {
        std::vector<std::u16string> texts;
        for (const auto& message : kit.messages().messages) {
            texts.push_back(message.text);
        }
        return texts;
    }
    // The floor seam's calls so far (popups among them).
    const std::vector<std::string>& seamCalls() { return kit.seam().calls; }

    CFloorKit kit;
    CRecordingActionRequests& requests;
    CFakeActor& player;
    std::shared_ptr<CFakeActor> enemy;
    CDamageGameData* gameData = nullptr;
};

} // namespace Fenmoor::Test
