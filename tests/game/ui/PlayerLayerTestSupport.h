#pragma once

#include "engine/input/VirtualKey.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Turn.h"
#include "game/ui/PlayerLayer.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/HeldKeys.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A floor of the kit with the real player layer over its fake player: each `turn` holds the
// keys for one frame of the player's turn (the turn controller's part: the player waits for a
// command again whenever the last one was done) and hands the frame to the layer.
class PlayerLayerTest : public testing::Test {
protected:
    using Layer = SceneLayer::CPlayerLayer;

    void TearDown() override {
        layer.reset();
        kit.reset();
        Tavrin::System::singleton<CGameManager>::release();
    }

    void makeFloor(const std::vector<std::string>& plan, Dungeon::CPoint start,
                   const std::vector<CFloorKit::CRoomPlan>& rooms = {}) {
        kit = std::make_unique<CFloorKit>(plan, rooms);
        game = CGameManager::getInstance();
        keys = makeKeys(device);
        game->setVirtualKey(keys);
        player = &kit->placePlayer(start);
        player->direction = 2;
        layer = std::make_shared<Layer>(kit->dungeon(), *player);
        ASSERT_TRUE(layer->setup());
        layer->setFocused(true);
        kit->dungeon().setPlayerLayer(layer);
    }
    // One frame with these keys held; the player waits for a command when the frame starts.
    void turn(const std::vector<uint32_t>& held) {
        device.held = std::set<uint32_t>(held.begin(), held.end());
        keys->update();
        if (player->getTurnState() == Dungeon::CTurn::TurnState_Waiting) {
            player->setTurnState(Dungeon::CTurn::TurnState_Acting);
        }
        layer->onPlayerTurn(kit->actions());
    }
    // `count` frames with the keys held.
    void turns(int count, const std::vector<uint32_t>& held) {
        for (int i = 0; i < count; ++i) {
            turn(held);
        }
    }
    Dungeon::CPoint at() const {
        return player->getCell() ? player->getCell()->getPoint() : Dungeon::CPoint{-1, -1};
    }
    bool waiting() const { return player->getTurnState() != Dungeon::CTurn::TurnState_Waiting; }

    std::unique_ptr<CFloorKit> kit;
    CGameManager* game = nullptr;
    HeldKeys device;
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys;
    CFakeActor* player = nullptr;
    std::shared_ptr<Layer> layer;
};

} // namespace Fenmoor::Test
