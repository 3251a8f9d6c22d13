// The demo item menu ("Script/UI/ItemMenu.lua") over the built archives: what she wears from it
// is drawn on her, and what she takes off or puts down is no longer drawn. The menu runs through
// the real binding tables and layer stack over a small floor; the items' attach scripts dress
// her sprites from the pictures the game ships.

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "engine/sprite/ZimObject.h"
#include "engine/thread/Singleton.h"
#include "game/core/script/ScriptError.h"
#include "game/dungeon/ItemAction.h"
#include "game/dungeon/MapCell.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/GameSceneSide.h"
#include "game/ui/ItemMenuLayer.h"
#include "tests/content/BuiltArchives.h"
#include "tests/game/ui/ItemMenuStage.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using SceneLayer::CGameSceneSide;
using SceneLayer::CItemMenuLayer;
using Tavrin::PellowLib::TvZimObject;

constexpr uint32_t kKeyDown = 2;
constexpr uint32_t kKeyDecide = 5;
constexpr uint32_t kSword = 110011;
constexpr uint32_t kShield = 120011;

// The picture a sprite holds, "" when it holds none (it then draws nothing).
std::u16string pictureOf(TvZimObject& sprite) {
    if (sprite.getTextureCount() == 0) {
        return u"";
    }
    return sprite.getTextureList()[0]->name;
}

class DemoEquip : public testing::Test, protected ItemMenuStage {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(archive("d400"))) {
            GTEST_SKIP() << "the content was not built";
        }
        setUp(s_archives.folder(),
              std::filesystem::path(Tavrin::Test::buildDir()) / "generated/Font/font_00");
        m_errors = std::make_unique<CScopedScriptErrorHandler>(
            [this](const ScriptError& error) { errors.push_back(error.message); });
    }
    void TearDown() override {
        m_errors.reset();
        tearDown();
    }
    static void TearDownTestSuite() { s_archives.remove(); }

    Item::CItem* carry(uint32_t itemID) {
        std::shared_ptr<Item::CItem> item = items->createItem(itemID);
        EXPECT_NE(item, nullptr) << itemID;
        player->addItem(item);
        return item.get();
    }
    // One frame of the layers with these keys held.
    void frame(std::initializer_list<uint32_t> held = {}) {
        update(held);
        game->getRenderQueue()->clear();
    }
    // A key pushed and still down in the next frame, the frame of its first repeat (the
    // shortest press a person makes), then let go.
    void tap(uint32_t key) {
        frame({key});
        frame({key});
        frame();
    }
    // Opens the bag, chooses the inventory's item at `row`, and its command at `command`, each
    // a step down from the first; the menu closes.
    void fromTheBag(int row, int command) {
        ASSERT_TRUE(side->pushLayer(std::make_shared<CItemMenuLayer>(player, u"Script/UI/ItemMenu.lua")));
        frame();
        for (int i = 0; i < row; ++i) {
            tap(kKeyDown);
        }
        tap(kKeyDecide);
        for (int i = 0; i < command; ++i) {
            tap(kKeyDown);
        }
        tap(kKeyDecide);
        EXPECT_EQ(side->getLayerCount(), 0) << "the command closes the menu";
    }

    std::vector<std::string> errors;

private:
    std::unique_ptr<CScopedScriptErrorHandler> m_errors;
    // The archives' entries in one folder, as the game's data: unpacked once.
    static inline SuiteArchives s_archives{"demo-equip"};
};

// 装備 dresses her: the sword in her hand (with the hand that grips it) and the shield on her
// arm; 外す takes the sword's picture away with it, and the shield stays.
TEST_F(DemoEquip, WhatSheWearsFromTheMenuIsDrawnAndWhatSheTakesOffIsNot) {
    Item::CItem* sword = carry(kSword);
    Item::CItem* shield = carry(kShield);

    fromTheBag(0, 0); // 木刀, 装備
    fromTheBag(1, 0); // 木の盾, 装備
    EXPECT_EQ(player->getEquippedWeaponItem(), sword);
    EXPECT_EQ(player->getEquippedShieldItem(), shield);
    EXPECT_EQ(pictureOf(*player->getWeaponAnimation()), u"Item/Weapon/110011/Item.png");
    EXPECT_FALSE(player->getWeaponAnimation()->isStop()) << "it moves with her";
    EXPECT_TRUE(player->getHandAnimation()->isBuilt());
    EXPECT_EQ(pictureOf(*player->getShieldAnimation()), u"Item/Shield/120011/Item.png");

    fromTheBag(0, 0); // 木刀, 外す
    EXPECT_EQ(player->getEquippedWeaponItem(), nullptr);
    EXPECT_EQ(pictureOf(*player->getWeaponAnimation()), u"") << "the sword is no longer drawn";
    EXPECT_EQ(pictureOf(*player->getShieldAnimation()), u"Item/Shield/120011/Item.png");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Her sword, facing each way and in both steps of her walk (a blow only moves her whole
// picture): its grip lies under her fist (skin over the sword's own pixels, below her head),
// and most of it shows, neither hidden behind her nor lost under her fist.
TEST_F(DemoEquip, TheSwordSitsInHerFistAndShowsInEveryFacingAndStep) {
    carry(kSword);
    fromTheBag(0, 0); // 木刀, 装備
    ASSERT_TRUE(player->setupAnimation(u"Actor/Player/PLYR/"));
    player->getActorStatus().setVisible(true);
    player->setDrawOffset({300.0f, 200.0f});
    player->onUpdate();
    canvas->lendRendererToGame();
    const Actor::CActor::CScreenPosition at = player->getScreenPosition();
    ASSERT_GT(at.x, 0.0f);
    ASSERT_LT(at.x + 160.0f, 800.0f);
    ASSERT_GT(at.y, 0.0f);
    ASSERT_LT(at.y + 160.0f, 600.0f);
    // Her head ends 52 rows down her 128-pixel frame, which is drawn 1.2 times its size.
    const int chin = static_cast<int>(at.y + 64.0f + (52.0f - 64.0f) * 1.2f);
    const auto skin = [](uint32_t argb) {
        const int r = static_cast<int>(argb >> 16 & 0xFF), g = static_cast<int>(argb >> 8 & 0xFF),
                  b = static_cast<int>(argb & 0xFF);
        return std::abs(r - 246) < 12 && std::abs(g - 208) < 12 && std::abs(b - 170) < 12;
    };
    const auto& weapon = player->getWeaponAnimation();
    for (int32_t direction = 0; direction < 8; ++direction) {
        player->getActorStatus().setDirection(direction);
        player->playMotion(u"Walk", false, true, true);
        for (int step = 0; step < 2; ++step) {
            const auto whole = canvas->paint([&] {
                player->onDraw();
                game->getRenderQueue()->sort();
                game->getRenderQueue()->execute();
                game->getRenderQueue()->clear();
            });
            const auto sword = canvas->paint([&] { weapon->draw(canvas->renderer(), at.x, at.y); });
            int drawn = 0, shown = 0, gripped = 0;
            for (size_t i = 0; i < sword.argb.size(); ++i) {
                if (sword.argb[i] == WindowCanvas::kBackground) {
                    continue;
                }
                ++drawn;
                shown += whole.argb[i] == sword.argb[i] ? 1 : 0;
                gripped += skin(whole.argb[i]) && static_cast<int>(i) / sword.width > chin ? 1 : 0;
            }
            const std::string pose = "facing " + std::to_string(direction) + ", step " + std::to_string(step);
            EXPECT_GT(drawn, 300) << pose;
            EXPECT_GT(shown * 10, drawn * 6) << pose << ": " << shown << " of " << drawn << " shown";
            EXPECT_GT(gripped, 10) << pose << ": her fist is not on the grip";
            for (const auto& sprite : {player->getAnimation(), weapon, player->getHandAnimation()}) {
                sprite->update(0.3f);
            }
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// 置く of the shield she wears queues the put action at her cell; run, it takes the shield off
// her arm, picture and all, and lays it at her feet, drawn there with its own picture.
TEST_F(DemoEquip, AWornShieldPutDownIsNoLongerDrawn) {
    Item::CItem* shield = carry(kShield);
    fromTheBag(0, 0); // 木の盾, 装備
    ASSERT_EQ(pictureOf(*player->getShieldAnimation()), u"Item/Shield/120011/Item.png");

    fromTheBag(0, 1); // 木の盾, 置く (the second command after 外す)
    ASSERT_EQ(kit->actions().pushed.size(), 1u);
    Action::CAction& put = *kit->actions().pushed[0];
    ASSERT_NE(dynamic_cast<Action::CPutItemAction*>(&put), nullptr);
    put.load();
    put.startAction();
    for (int frames = 0; put.isActive() && frames < 60; ++frames) {
        put.updateAction();
    }
    put.endAction();
    EXPECT_EQ(player->getEquippedShieldItem(), nullptr);
    EXPECT_EQ(pictureOf(*player->getShieldAnimation()), u"");
    EXPECT_EQ(player->findItem(shield), nullptr);
    ASSERT_NE(shield->getCell(), nullptr);
    EXPECT_EQ(shield->getCell()->getPoint(), (Dungeon::CPoint{2, 2})) << "at her feet";
    // Drawn there with its own picture: seen, its animation playing that picture, and queued
    // when the floor draws it.
    EXPECT_TRUE(shield->isVisible());
    EXPECT_FALSE(shield->getAnimation()->isStop());
    EXPECT_EQ(pictureOf(*shield->getAnimation()), u"Item/Shield/120011/Item.png");
    Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
    queue.clear();
    shield->onDraw();
    EXPECT_EQ(queue.size(), 1u);
    queue.clear();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace Fenmoor::Test
