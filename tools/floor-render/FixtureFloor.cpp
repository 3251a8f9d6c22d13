/*
 * Sets up one dungeon floor from a fixture description and runs it frame by frame. Building goes
 * from the map to the dungeon, the chip layers, the placed objects, the renderers and at last the
 * HUD script, with later steps using what earlier ones left in the dungeon. Update and draw then
 * work on those members, so they need a build that succeeded. The dungeon is also published
 * through the game manager, and the destructor withdraws it after dropping the HUD, the renderers
 * and the objects.
 */
#include "tools/floor-render/FixtureFloor.h"

#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/settings/DrawLayer.h"
#include "game/dungeon/DungeonTexture.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"
#include "tools/floor-plan/PlanMap.h"

namespace Fenmoor::Tools::FloorRender {

using Dungeon::CPoint;
namespace Graphics = Tavrin::Graphics;

namespace {

// The actor sheets' frame size and the column facing south.
constexpr float kActorFrame = 128.0f;
constexpr float kSouthColumn = 4.0f;
constexpr float kItemPicture = 48.0f;
constexpr float kStepSeconds = 0.25f;
// The chunk buffer the floor set-up gives the player's HUD script.
constexpr uint32_t kHudScriptCapacity = 131072;

class CFixtureActor final : public Actor::CActor {
public:
    explicit CFixtureActor(int32_t type) : m_type(type) {}
    int32_t getActorType() const override { return m_type; }

private:
    int32_t m_type;
};

// The overridden events are empty, so a landform here is only a picture on its cell, whatever
// steps on it.
class CFixtureLandform final : public Dungeon::CLandform {
public:
    bool setup(const std::u16string&) override { return true; }
    void onActorIn(Actor::CActor*) override {}
    void onActorOut(Actor::CActor*) override {}
    void onItemIn(Item::CItem*) override {}
    void onItemOut(Item::CItem*) override {}
    void callEvent(const std::u16string&, const std::vector<void*>&) override {}
    void onTurn(Action::CActionManager&) override {}
};

// Cuts each UTF-16 unit to one char, so only ASCII text comes through unchanged; it serves the
// error messages alone.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

} // namespace

// The script was given a raw pointer to the player and the renderers were built on a reference to
// the dungeon, so they go before the objects and the dungeon. The dungeon is null when build() was
// never called or the map refused the plan.
CFixtureFloor::~CFixtureFloor() {
    m_hud.reset();
    m_miniMap.reset();
    m_view.reset();
    if (m_dungeon) {
        // Objects leave their cells before the map goes; the player is forgotten before the
        // dungeon ends.
        m_dungeon->setPlayer(nullptr);
        m_objects.clear();
        CGameManager::getInstance()->setDungeon(nullptr);
    }
}

// Gives an object a looping animation from its picture: two frames stacked vertically for actors,
// a single one for the rest. It reads the cell size from the dungeon's map, so the map must be set
// before.
bool CFixtureFloor::setAnimation(Dungeon::CCellObject& object, const CFixtureObject& source,
                                 std::string& error) {
    Graphics::TvTexturePtr texture = Dungeon::loadDungeonTexture(source.picture);
    if (!texture) {
        error = "the archives hold no picture " + narrow(source.picture);
        return false;
    }
    Tavrin::PellowLib::TvZimObject& animation = *object.getAnimation();
    animation.clear();
    animation.addTexture(texture.get(), source.picture);
    const bool actor = source.kind == CFixtureObject::Player || source.kind == CFixtureObject::Enemy ||
                       source.kind == CFixtureObject::NonPlayer;
    const int frames = actor ? 2 : 1;
    const float size = actor ? kActorFrame : kItemPicture;
    const float cell = static_cast<float>(m_dungeon->getMap()->getCellSize());
    for (int frame = 0; frame < frames; ++frame) {
        auto chip = std::make_shared<Tavrin::PellowLib::TvChipData>();
        // An actor's second frame is the rectangle from (512, 128) to (640, 256), as its column
        // starts at 4 * 128; an item's only frame is (0, 0) to (48, 48).
        const float left = actor ? kSouthColumn * kActorFrame : 0.0f;
        const float top = static_cast<float>(frame) * size;
        chip->setChipRectangle(left, top, left + size, top + size);
        animation.getChipList().push_back(chip);
        auto step = std::make_shared<Tavrin::PellowLib::TvAnimationData>();
        step->chipIndex = static_cast<uint32_t>(frame);
        step->setTimeLength(kStepSeconds);
        // With a cell size of 96 the offset is (96 - 48) / 2 = 24 on both axes; a cell smaller
        // than the picture gives a negative offset, which still centres it.
        if (!actor) {
            // Items and landforms stand in the middle of their cell.
            step->setDrawOffset((cell - size) / 2.0f, (cell - size) / 2.0f);
        }
        animation.getAnimationList().push_back(step);
    }
    animation.setBuilt(true);
    animation.setLoopPlay(true);
    animation.play();
    return true;
}

bool CFixtureFloor::build(const CFloorFixture& fixture, std::string& error) {
    auto map = std::make_shared<Dungeon::CMap>();
    if (!FloorPlan::buildMap(fixture.plan, fixture.cellSize, *map)) {
        error = "the map refuses the plan";
        return false;
    }
    m_dungeon = std::make_shared<Dungeon::CDungeon>();
    m_dungeon->setMap(map);
    m_dungeon->setTurnController(std::make_shared<Dungeon::CTurnController>());
    // Where the floor script's setMiniMapOffset puts the minimap.
    m_dungeon->getFloorData().miniMapOffsetX = fixture.miniMapOffsetX;
    m_dungeon->getFloorData().miniMapOffsetY = fixture.miniMapOffsetY;
    CGameManager::getInstance()->setDungeon(m_dungeon);

    for (const CFixtureLayer& source : fixture.layers) {
        auto layer = std::make_shared<Dungeon::CChipLayer>();
        layer->setName(source.name);
        layer->setVisible(true);
        auto chip = std::make_shared<Dungeon::CChipInfo>();
        chip->setFileName(source.picture);
        chip->setEdge(source.edge);
        if (!chip->reloadTexture()) {
            error = "the archives hold no picture " + narrow(source.picture);
            return false;
        }
        // The layer's only chip info has index 0, the chip index that the records of filled cells
        // carry.
        layer->getChipSet().getChipInfos().push_back(chip);
        auto& cells = layer->getChipCells();
        cells.resize(static_cast<size_t>(map->getWidth() * map->getHeight()));
        for (int32_t y = 0; y < map->getHeight(); ++y) {
            for (int32_t x = 0; x < map->getWidth(); ++x) {
                const FloorPlan::CArrayRecord record =
                    FloorPlan::chipRecord(fixture.plan, source.cells, {x, y});
                // The record's fields are presence, chip index, column and row: a lamp piece {1,
                // 0, 2, 0} becomes a present cell with chip 0, column 2, row 0, and {0, -1, 0, 0}
                // an absent one.
                cells[static_cast<size_t>(y * map->getWidth() + x)] = {
                    static_cast<uint8_t>(record[0] == 1 ? 1 : 0), {}, record[1], record[2], record[3]};
            }
        }
        map->getChipLayers().push_back(layer);
    }

    // The last Player in the fixture's list wins. One must be there, because the step's draw
    // offset and the HUD set-up below dereference this pointer.
    Actor::CActor* player = nullptr;
    for (const CFixtureObject& source : fixture.objects) {
        std::shared_ptr<Dungeon::CCellObject> object;
        switch (source.kind) {
        case CFixtureObject::Player:
            object = std::make_shared<CFixtureActor>(Actor::CActor::ActorType_Player);
            player = static_cast<Actor::CActor*>(object.get());
            break;
        case CFixtureObject::Enemy:
            object = std::make_shared<CFixtureActor>(Actor::CActor::ActorType_Enemy);
            break;
        case CFixtureObject::NonPlayer:
            object = std::make_shared<CFixtureActor>(Actor::CActor::ActorType_NonPlayer);
            break;
        case CFixtureObject::Item:
            object = std::make_shared<Item::CItem>(0);
            break;
        case CFixtureObject::Landform:
            object = std::make_shared<CFixtureLandform>();
            break;
        }
        if (!setAnimation(*object, source, error)) {
            return false;
        }
        // The dungeon is handed a raw pointer; m_objects keeps the object alive until the
        // destructor.
        if (!m_dungeon->forcePutCellObject(object.get(), source.cell)) {
            error =
                "no room on the cell " + std::to_string(source.cell.x) + "," + std::to_string(source.cell.y);
            return false;
        }
        m_objects.push_back(std::move(object));
    }
    m_dungeon->setPlayer(player);
    if (fixture.exploreAll) {
        for (Dungeon::CMapCell& cell : map->getCells()) {
            cell.setExplored(true);
        }
    } else {
        m_dungeon->track(player, Dungeon::CDungeon::kNonePoint);
    }

    // As floor set-up does: the renderer reset, the floor's darkness, then the overlay.
    m_view = std::make_unique<Dungeon::CMapRenderer>(*m_dungeon);
    m_view->setDarkFloor(fixture.darkness);
    m_view->resetDarkness();
    // Part-way through a step, as the step's slide leaves them: the view still that far from
    // her new cell, she that far from it on the floor, so she stays where she is on the screen.
    m_view->setDrawOffset({fixture.stepX, fixture.stepY});
    player->setDrawOffset(Dungeon::CDrawOffset{-fixture.stepX, -fixture.stepY});
    m_miniMap = std::make_unique<Dungeon::CMiniMapRenderer>(*m_dungeon);
    // The map view is the same minimap drawn veiled, so it shows even when the fixture turns the
    // minimap off.
    m_miniMapShown = fixture.miniMap || fixture.mapView;
    m_miniMap->setVeiled(fixture.mapView);
    return fixture.hud.script.empty() || setupHud(fixture.hud, *player, error);
}

bool CFixtureFloor::setupHud(const CFixtureHud& hud, Actor::CActor& player, std::string& error) {
    // The floor number and the player's status are written first so that they are in place when
    // the script runs.
    m_dungeon->getFloorData().floorNumber = hud.floorNumber;
    Actor::CActorStatus& status = player.getActorStatus();
    status.setLevel(1);
    status.setMaxLife(static_cast<float>(hud.maxLife));
    status.setLife(static_cast<float>(hud.life));
    // Loaded with the tables and set up as the floor set-up loads the player's HUD.
    auto script = std::make_shared<CScriptController>();
    // The commands are added before run() so that the chunk can already call them while it
    // executes. m_hud is filled only after all three steps succeed; until then update() and draw()
    // skip the HUD.
    if (!script->load(hud.script, kHudScriptCapacity) || !script->addCommands(ScriptContext::DungeonHUD) ||
        !script->run()) {
        error = "the HUD script " + narrow(hud.script) + " cannot be loaded";
        return false;
    }
    script->call("setPlayer", 0, {CScriptValue(static_cast<void*>(&player))});
    m_hud = std::move(script);
    return true;
}

void CFixtureFloor::update() {
    m_miniMap->clearFrameFlags();
    m_view->update();
    if (m_hud) {
        m_hud->callWithArgument("update", 0, CScriptValue(CGameManager::getInstance()->getFrameStep()));
    }
}

void CFixtureFloor::draw() {
    m_view->draw();
    if (m_miniMapShown) {
        const Dungeon::CFloorData& floor = m_dungeon->getFloorData();
        m_miniMap->setOffset(floor.miniMapOffsetX, floor.miniMapOffsetY);
        m_miniMap->draw();
    }
    if (m_hud) {
        // The HUD is only queued here, under its layer's priority. The captured copy of the shared
        // pointer keeps the script alive as long as the queue holds the entry, even if m_hud is
        // reset.
        CGameManager::getInstance()->getRenderQueue()->addRenderQueue(
            static_cast<uint32_t>(getDrawPriority(u"HUD")),
            [script = m_hud] { script->callWithoutArguments("draw", 0); });
    }
}

} // namespace Fenmoor::Tools::FloorRender
