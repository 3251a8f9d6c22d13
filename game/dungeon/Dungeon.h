#pragma once

#include "engine/fsm/HsmBase.h"
#include "engine/system/SharedVectorPtr.h"
#include "engine/thread/Event.h"
#include "game/dungeon/DungeonEvent.h"
#include "game/dungeon/FloorData.h"
#include "game/dungeon/FloorSetup.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/PathRules.h"
#include "game/dungeon/PopEnemyInfo.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}
namespace Fenmoor::Action {
class CActionManager;
}
namespace Fenmoor {
class CScriptController;
class IEffectList;
class ISceneLayer;
} // namespace Fenmoor
namespace Fenmoor::Actor {
class IPlayerLayerLink;
}
namespace Tavrin::Thread {
class TvThread;
}
namespace Theora {
class TheoraPlayer;
}
namespace Tavrin::FontLib {
class TvFontRenderer;
}
namespace Tavrin::Serialization {
class TvSerializer;
}
namespace Fenmoor::Dungeon::Serialize {
class CSerializeInfo;
}

namespace Fenmoor::Dungeon {

class CLandform;
class CMapRenderer;
class CMessageManager;
class CMiniMapRenderer;
class CShopInfo;
class CTurnController;
class IFloorSeam;
class IFloorSetup;

// One dungeon floor in play: the hub through which scripts, actors and layers reach the floor.
// The dungeon scene creates it and makes it the game manager's current dungeon. Members that
// belong to other parts of the floor are declared here and built in sources of their own
// (DungeonSpawn.cpp, DungeonShop.cpp, ...), so this file stays the one list of what a floor holds.
//
// It also supplies the full step and view rules to the path searches on its map (IPathRules).
// Placement, movement tests and queries run on the game thread, or on the dungeon loader while
// the game thread shows only the loading screen.
class CDungeon : public Tavrin::FSM::HsmBase<CDungeon, CDungeonEvent>, public IPathRules, public IFloorSetup {
public:
    static constexpr int32_t kMaxActors = 20;
    static constexpr int32_t kMaxLandforms = 80;
    // The point that stands for no cell.
    static constexpr CPoint kNonePoint{-1, -1};

    using Job = std::function<void()>;
    using DeferredCall = std::function<void()>;

    // The back movie's rectangle.
    static constexpr uint16_t kMovieWidth = 800;
    static constexpr uint16_t kMovieHeight = 600;
    // The jingle whose playing pauses the floor's music: a system sound of the common data.
    static constexpr int64_t kJingleSystemSE = 10;

    // Empty, nothing running; the font renderer made.
    CDungeon();
    // finalize, then the members.
    ~CDungeon() override;
    CDungeon(const CDungeon&) = delete;
    CDungeon& operator=(const CDungeon&) = delete;

    // --- life cycle (Dungeon.cpp), on the game thread ---
    // Builds the floor's managers, starts the loader thread (suspended until the first job)
    // and the state machine. False when the quick log cannot be made.
    bool initialize();
    // The frame step: drops what the previous frame removed, runs the deferred calls, pauses
    // the music while the jingle plays, then the current state's update.
    void update();
    // Queues the current state's drawing, under the per-frame lock.
    void draw();
    // Stops the loader thread (after its current job) and releases everything; `initialize`
    // may be called again. Harmless when repeated.
    void finalize();
    // The graphics device was lost or reset: forwarded to the back movie.
    void onLostDevice();
    void onResetDevice();

    // --- the loader thread (DungeonLoader.cpp) ---
    // Queues a job for the loader thread and wakes it; any thread. Jobs run one after the
    // other in the order queued, a job queued by a job included. Dropped when there is no
    // loader thread (before `initialize`, after `finalize`).
    void addJob(Job job);
    // The loader thread's body: runs the front job without the job list's lock, removes it,
    // and sleeps when the list is empty, setting the job-list-empty event.
    void runJobs();
    // Set once the loader has emptied the job list; reset by every `addJob`.
    bool isJobListEmpty() const { return m_jobListEmpty.isSet(); }
    // A job is queued or running; any thread.
    bool isLoaderBusy() const;
    void resetJobListEmpty() { m_jobListEmpty.reset(); }
    // A call for the game thread at the start of the next `update`; any thread. A call added
    // while the calls run (by a call or another thread) still runs in the same pass.
    void addDeferredCall(DeferredCall call);
    // The loader thread, from `initialize` to `finalize`; null otherwise.
    Tavrin::Thread::TvThread* getLoaderThread() const { return m_pLoaderThread.get(); }

    // The loading screen's script: published by the loader once its "initialize" has run. The
    // game thread only calls it after seeing the loaded flag, through a copy of the pointer,
    // so a reset never frees it in the middle of a call.
    void setLoadingScreen(std::shared_ptr<CScriptController> controller);
    // Releases the script; loaded and enabled flags false.
    void resetLoadingScreen();
    std::shared_ptr<CScriptController> getLoadingScreen() const;
    bool isLoadingScreenLoaded() const { return m_loadingScreenLoaded.load(std::memory_order_acquire); }
    void setLoadingScreenEnabled(bool enabled) { m_loadingScreenEnabled.store(enabled); }
    bool isLoadingScreenEnabled() const { return m_loadingScreenEnabled.load(); }
    // True from the loading state's entry to its exit; any thread. While it holds, the game
    // thread touches no game data, so the loader may save or load it.
    bool isInLoadingState() const { return m_inLoadingState.load(std::memory_order_acquire); }

    // --- back movie, colour and music (Dungeon.cpp) ---
    // Plays the movie behind the floor at the draw priority; nothing when the archives do not
    // hold it or it fails to open.
    void playMovie(const std::u16string& path, int32_t priority, bool loop);
    void stopMovie();
    bool isMoviePlaying() const;
    int32_t getBackMoviePriority() const { return m_backMoviePriority; }
    // Stored in the floor data and as the game's clear colour (0xAARRGGBB).
    void setBackgroundColor(uint32_t color);
    // The current music path of the floor data (cut to 127 units); plays nothing.
    void setBGMFilePath(const std::u16string& path);

    // --- the state machine (DungeonStates.cpp), on the game thread ---
    // The five states of a floor's life. Each handles draw and update and has the top state
    // as its super state.
    State stateLoading(const CDungeonEvent& e);
    State stateFloor(const CDungeonEvent& e);
    State stateEvent(const CDungeonEvent& e);
    State stateJumpScene(const CDungeonEvent& e);
    State stateGameOver(const CDungeonEvent& e);

    // State tick 0, then the transition.
    void transitionTo(State target);
    // Leaves the dungeon for the scene type, posted through the game manager's scene-number
    // check (a number without a scene goes to the title). Requests made on a loader thread
    // (its scripts) are posted to the game thread as deferred calls, as are the event and floor
    // requests.
    void jumpScene(int32_t sceneType);
    // Enters the event state and loads the event script on the loader thread; the script
    // runs once loaded, unless another request came in the meantime.
    void doEventScript(const std::u16string& path);
    // To the previous (next) scene type when the floor names one, else to the previous (next)
    // dungeon's floor.
    void requestPrevDungeon();
    void requestNextDungeon();
    // Changes to the floor at the start of the next update.
    void requestFloorChange(const std::u16string& floorScriptPath);
    // Shows the loading screen and queues the set-up of the floor: of the whole dungeon when the
    // floor lies in another directory. Nothing for an empty path.
    void changeFloor(const std::u16string& floorScriptPath);
    // The loader job of `doEventScript`: loads and binds the script, then hands it to the game
    // thread, which keeps it only for the newest request while the event state lasts.
    void loadEventScript(const std::u16string& path, uint32_t generation);
    // Clears the quick log and pushes a story layer running the script with the two values.
    void doAdventureScript(const std::u16string& scriptPath, void* first, void* second);

    int32_t getJumpSceneType() const { return m_jumpSceneType; }
    uint32_t getStateTick() const { return m_stateTick; }
    float getGameOverTimer() const { return m_gameOverTimer; }
    const std::shared_ptr<CScriptController>& getEventScript() const { return m_pEventScript; }
    bool isEventScriptReady() const { return m_eventScriptReady; }
    // The player's heads-up script, made by the floor set-up; drawn while the HUD is visible.
    const std::shared_ptr<CScriptController>& getHudScript() const { return m_pHudScript; }
    void setHudScript(std::shared_ptr<CScriptController> script) { m_pHudScript = std::move(script); }
    bool isHudVisible() const { return m_hudVisible; }
    void setHudVisible(bool visible) { m_hudVisible = visible; }
    // The floor's event layer (the layer stack owns it) and the player's layer.
    ISceneLayer* getEventLayer() const { return m_pEventLayer; }
    void setEventLayer(ISceneLayer* layer) { m_pEventLayer = layer; }
    const std::shared_ptr<Actor::IPlayerLayerLink>& getPlayerLayer() const { return m_pPlayerLayer; }
    void setPlayerLayer(std::shared_ptr<Actor::IPlayerLayerLink> layer) { m_pPlayerLayer = std::move(layer); }
    IFloorSetup* getFloorSetup() const { return m_pFloorSetup; }
    void setFloorSetup(IFloorSetup* setup) { m_pFloorSetup = setup; }
    int32_t getSaveSlotForResume() const { return m_saveSlotForResume; }
    void setSaveSlotForResume(int32_t slot) { m_saveSlotForResume = slot; }
    bool isCleared() const { return m_cleared; }
    void setCleared(bool cleared) { m_cleared = cleared; }

    // Over the main font; made at construction (the script's text drawing uses it).
    const std::shared_ptr<Tavrin::FontLib::TvFontRenderer>& getFontRenderer() const {
        return m_pFontRenderer;
    }

    // The floor's grid; none until a floor is set up or resumed, replaced by each of them. The
    // map's path searches use this dungeon's rules while it holds the map.
    const std::shared_ptr<CMap>& getMap() const { return m_pMap; }
    void setMap(std::shared_ptr<CMap> map);

    // --- the floor's view (DungeonView.cpp) ---
    // The map renderer: made by `initialize` on the game thread (it loads the darkness
    // picture there) and released by `finalize`; null before and after.
    CMapRenderer* getMapRenderer() const { return m_pMapRenderer.get(); }
    // Makes the map renderer when there is none: `initialize` does; a floor used without the
    // loader (tools, script tests) calls it itself. Game thread.
    void createMapRenderer();
    // The minimap of the floor: made by the floor set-up and resume; null before.
    CMiniMapRenderer* getMiniMapRenderer() const { return m_pMiniMapRenderer.get(); }
    // Floor set-up and resume, once the map and the player stand (on the loader while the game
    // thread shows only the loading screen, which draws no floor): the map renderer back at the
    // player with the floor's darkness setting, its overlay reset for the player's place, and
    // a new minimap over the new map. Nothing without a map renderer.
    void setupFloorView();

    // --- what the floor holds (DungeonMembers.cpp) ---
    CFloorData& getFloorData() { return m_floorData; }
    const CFloorData& getFloorData() const { return m_floorData; }
    std::vector<CPopEnemyInfo>& getEnemyList() { return m_enemyList; }
    // The player actor; the game data owns it.
    Actor::CActor* getPlayer() const { return m_pPlayer; }
    void setPlayer(Actor::CActor* player) { m_pPlayer = player; }
    // The items lying on the floor.
    Tavrin::System::shared_vector_ptr<Item::CItem>& getFloorItems() { return m_floorItems; }
    const Tavrin::System::shared_vector_ptr<Item::CItem>& getFloorItems() const { return m_floorItems; }
    // Actors and landforms taken off the floor, kept alive until the next update's start.
    const Tavrin::System::shared_vector_ptr<Actor::CActor>& getRemovedActors() const {
        return m_removedActors;
    }
    const Tavrin::System::shared_vector_ptr<CLandform>& getRemovedLandforms() const {
        return m_removedLandforms;
    }
    void releaseRemoved();
    const std::shared_ptr<CTurnController>& getTurnController() const { return m_pTurnController; }
    void setTurnController(std::shared_ptr<CTurnController> controller);
    const std::shared_ptr<Action::CActionManager>& getActionManager() const { return m_pActionManager; }
    void setActionManager(std::shared_ptr<Action::CActionManager> manager);
    const std::shared_ptr<CMessageManager>& getMessageManager() const { return m_pMessageManager; }
    void setMessageManager(std::shared_ptr<CMessageManager> manager);
    // The floor's running effects (scripted effects, popup texts): made by the scenes' side when
    // the dungeon is initialized, released with the floor. Null before that.
    const std::shared_ptr<IEffectList>& getEffectManager() const { return m_pEffectManager; }
    void setEffectManager(std::shared_ptr<IEffectList> effects);
    // Null until the owners of its entries connect one (see IFloorSeam); callers then do
    // nothing.
    IFloorSeam* getFloorSeam() const { return m_pFloorSeam; }
    void setFloorSeam(IFloorSeam* seam) { m_pFloorSeam = seam; }

    // --- setting a floor up from its scripts (DungeonFloorSetup.cpp), loader jobs ---
    // A new dungeon: the floor data back to its defaults, the directory's "Setup.lua" (music and
    // resource directory), then the floor.
    void setupDungeon(const std::u16string& floorScriptPath) override;
    // The floor from its script: emptied, the player set up, the map generated, the player
    // placed, the enemies, events, map effect and back movie; then saved as the suspend point.
    // A floor, loading or HUD script that cannot be loaded or bound is a script error and ends
    // the set-up; the loading screen then never finishes.
    void setupFloor(const std::u16string& floorScriptPath) override;
    // "Script/Dungeon/Loading.lua" made the loading screen; false when it cannot be.
    bool setupLoadingScreen();
    // The player's heads-up script from the game data's path; false when it cannot be made.
    bool loadHudScript();
    // The floor's scripted map effect, when it names one the archives hold.
    void setupMapEffect();
    // The player's layer, his equipment's attach scripts and his turn-count events.
    void setupPlayer(Actor::CActor* player);

    // --- populating the floor (DungeonSpawn.cpp) ---
    // Whether a requested point asks for a random room point: (0, 1) or any (x, 0) with x not 0;
    // with `noneToo` (enemies) also the none point.
    static bool asksForRandomPoint(CPoint point, bool noneToo);
    // Appends an entry to the enemy list, the directory cut to 127 units.
    void addEnemyList(const std::u16string& directory, float rate = -1.0f, int32_t value = 0);
    // The weighted draw from the enemy list: a real in [0, 100) against the running sum of the
    // rates of 0 or more, then, when none was reached, an index among the fallback entries
    // (negative rate, directory set). Empty when nothing is drawn.
    std::optional<CPopEnemyInfo> getPopEnemyInfo() const;
    // The drawn entry's directory; empty when nothing is drawn.
    std::u16string getPopEnemyDirectory() const;
    // Clears in place every entry of the directory (empty, rate -1, value 0).
    void removeEnemyFromEnemyList(const std::u16string& directory);
    // Spawns an actor or landform set up from the directory, or an item of the factory, on the
    // point (see asksForRandomPoint); the object, owned by the floor, or null with nothing left
    // behind. `actNow` false lets the new actor or landform pass its first turn. On a loader
    // thread each construction, draw and change of the floor runs in a per-frame lock section;
    // a section given up (the loader is stopping) ends the spawn with null.
    Actor::CActor* createEnemy(const std::u16string& directory, CPoint point, bool actNow);
    Actor::CActor* createNonPlayer(const std::u16string& directory, CPoint point, bool actNow);
    CLandform* createLandform(const std::u16string& directory, CPoint point, bool actNow);
    Item::CItem* createItem(uint32_t itemID, CPoint point);
    // An enemy of a drawn entry at a random room point, raised to the entry's grade.
    Actor::CActor* popEnemy(bool actNow);
    // Forgets the turn of the last automatic enemy, so the new floor generates from its start.
    void resetAutoGeneration() { m_lastGeneratedTurn = -1; }
    int32_t getLastGeneratedTurn() const { return m_lastGeneratedTurn; }

    // --- placement and movement tests (DungeonPlacement.cpp) ---
    // Puts the object on the cell under the cell type's rules (skipped when forced), one object
    // of each kind per cell and the landform's stay flags; landforms hear the object leave and
    // enter before it moves. False, with nothing changed, when refused.
    bool putCellObject(CCellObject* object, CPoint point, bool force);
    bool forcePutCellObject(CCellObject* object, CPoint point);
    // The point itself, then east, south, west and north; then the same search again around
    // each of those, depth first, up to `range` steps. The point taken, or the none point.
    CPoint putCellObjectAround(CCellObject* object, CPoint point, bool force, int32_t range);
    // Takes the object off its cell, when it stands on one.
    static void deleteCellObject(CCellObject* object);

    // One step from `from` to `to` for a movable-cell table. The none point as `from` means a
    // mover standing nowhere: only the target is tested.
    bool checkMove(const uint8_t* table, CPoint to, CPoint from) const override;
    bool hasStepFlags() const override { return true; }
    // Enterable when the type has a cost and no landform refuses actors; the through bit of
    // the type's entry.
    uint8_t getStepFlags(const uint8_t* table, const CMapCell& cell) const override;
    // stepMode false: may the actor stand there; true: may it step there from where it stands.
    bool isMovable(Actor::CActor* actor, CPoint point, bool stepMode) const;
    static bool isCellFree(const CMapCell* cell);
    // Whether the actor standing on `from` can attack towards `to`; mode 1 obeys the corner
    // rule for an exact diagonal.
    bool checkAttackPossible(CPoint from, CPoint to, int32_t mode) const;
    // 0..7 from north clockwise: the 45-degree sector holding to - from; 2 for equal points.
    static int32_t getDirection(CPoint from, CPoint to);

    bool isMaxActor() const;
    bool isMaxLandform() const;
    bool addTurnActor(const std::shared_ptr<Actor::CActor>& actor, bool skipFirstTurn);
    bool insertTurnActor(const std::shared_ptr<Actor::CActor>& actor, int32_t index, bool skipFirstTurn);

    // "onRemove", off the cell, draw offset cleared, out of the turn order; one that was in the
    // turn order is kept on the removed list until the next update.
    void removeActor(Actor::CActor* actor);
    void removeLandform(CLandform* landform);
    // A floor item taken off its cell and out of the floor list; empty for any other item.
    std::shared_ptr<Item::CItem> removeItem(Item::CItem* item);

    // A floor item moved into an inventory or a landform's list; false when it is no floor
    // item. Goods picked up outside the shop room lose their shop id.
    bool toActorItem(Item::CItem* item, Actor::CActor* actor);
    bool toPlayerItem(Item::CItem* item);
    bool toLandformItem(Item::CItem* item, CLandform* landform);
    // Drops or throws an item near a point. Once placed it belongs to the floor list alone,
    // taken out of the holder or inventory it came from; when no cell takes it, it leaves the
    // floor. The point taken, or the none point.
    CPoint putItem(Item::CItem* item, CPoint point, bool visible, int32_t range);

    // --- shops and monster houses (DungeonShop.cpp) ---
    // Turns the room into a shop (a monster house) from its script, run once in a script
    // controller of its own: "getBGMFilePath" (and "getHouseID", "getHouseName"), then "setup"
    // with the room. False, with the room as it was, when the room is missing, the script cannot
    // be loaded or bound, or "setup" does not answer true; a shop is also refused in the
    // player's room and in a monster house.
    bool createShop(const std::u16string& scriptPath, CRoom* room);
    bool createMonsterHouse(const std::u16string& scriptPath, CRoom* room, bool argument);
    // The first room of the current dungeon's map that holds a shop, and its shop; null when
    // there is none.
    static CRoom* getShopRoom();
    static CShopInfo* getShopInfo();
    // The shop leaves its room (type 0, goods and music cleared) and nothing the actors of the
    // turn order carry is goods any more. Goods lying on the floor keep their shop ids.
    void clearShop();

    // --- the floor state file (DungeonFloorState.cpp) ---
    // Appends the floor state: the suspend token, the floor data, the enemy list, the turn
    // counter, the actors, floor items and landforms under saved ids, and the map. False when
    // an object record cannot be written.
    bool serialize(Tavrin::Serialization::TvSerializer& serializer);
    // Reads a floor state into this dungeon (on the loader, inside resumeFloor). False for a
    // token other than the game data's (slots 0 and up), a short or corrupt payload or an object
    // that cannot be made; the floor may then hold what was read so far.
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer);
    // The player id, then the actors, floor items and landforms, registered in the serialize
    // info under their saved ids; the player's record gives way to the game data's player.
    bool deserializeCellObjects(Tavrin::Serialization::TvSerializer& serializer);
    // The resume job: loads the save slot's game data and floor state and deletes the floor
    // state file; on failure the dungeon of the setting data starts afresh.
    bool resumeFloor();
    // "c.bin001.bin" for slot 0 (the save-data controller's name for the slot's floor state).
    static std::u16string getDungeonDataFileName(int32_t slot);
    // The enemy list as a count and raw 264-byte records; the dungeon passes false.
    static void serializeEnemyList(Tavrin::Serialization::TvSerializer& serializer,
                                   std::vector<CPopEnemyInfo>& list, bool selfSerializing);
    // Set only while a floor state is read.
    const std::shared_ptr<Serialize::CSerializeInfo>& getSerializeInfo() const { return m_pSerializeInfo; }

    // --- floor queries (DungeonFloorQueries.cpp) ---
    bool checkPointInView(const Actor::CActor* actor, CPoint point, bool ignoreFlags, int32_t range) const;
    // The path finder's view test: the mover's view without the identify overrides.
    bool checkPointInView(const CCellObject* mover, CPoint point, int32_t range) const override;
    bool checkActorInSight(const Actor::CActor* actor, const CCellObject* object, bool ignoreFlags,
                           int32_t range) const;
    // Within the screen area around the object (half the window in cells, plus 2).
    bool checkPointInActorSight(CPoint point, const CCellObject* object) const;
    bool checkCellObjectInActorSight(const CCellObject* object, const CCellObject* viewer) const;
    bool checkActorExistInSight(const CCellObject* object) const;

    // Marks what the player has seen explored: his room once, or the 3 x 3 block around him
    // in a corridor. The none point as previous point means none.
    void track(const Actor::CActor* actor, CPoint previousPoint);
    void trackAllFloor(bool flag);
    void setTrapIdentifiable(Actor::CActor* actor, bool flag);
    void setFloorIdentifiable(Actor::CActor* actor, bool flag);

    // The eight neighbours in direction order; outside the map type 0 and not visible, or an
    // empty entry.
    void getAroundCellTypes(int32_t x, int32_t y, uint32_t types[8], bool visible[8]) const;
    std::vector<Actor::CActor*> getAroundActorList(int32_t x, int32_t y) const;
    std::vector<Item::CItem*> getAroundItemList(int32_t x, int32_t y) const;
    std::vector<CLandform*> getAroundLandformList(int32_t x, int32_t y) const;
    // A neighbour of the mover it may step to, nearest to (mode 0) or farthest from (mode 1)
    // the target; ties are drawn uniformly from the game's random generator.
    CMapCell* getAroundCell(Actor::CActor* mover, const CCellObject* target, int32_t mode) const;

    // A room of the map drawn uniformly from the game's random generator; null without rooms
    // (nothing drawn).
    CRoom* getRandomRoom() const;
    // A cell of the room of that type drawn uniformly, column by column: mode 1 a cell an actor
    // may take (no actor, a landform there lets actors stay), 2 one an item may take; any other
    // mode takes none. (0, 0) for no room, the none point when no cell qualifies (nothing drawn).
    CPoint getRandomRoomPoint(const CRoom* room, int32_t mode, uint32_t cellType) const;
    std::vector<Actor::CActor*> getRoomActorList(const CRoom* room, int32_t actorType) const;
    // Whether the actor with that unique id (not its actor id) stands in the room, or with
    // `widen` on the ring of cells around it.
    bool checkRoomActorExist(const CRoom* room, uint32_t uniqueID, bool widen) const;

    // The cells a shot or a throw from the shooter's cell crosses; never empty.
    std::vector<CPoint> getShootablePoints(const CCellObject* shooter, int32_t direction, int32_t throughMode,
                                           uint32_t kind, int32_t range, bool collectAll,
                                           bool passWalls) const;
    // Cells in row order whose first item has the item id; empty when none has.
    std::vector<CPoint> findItemsByItemID(uint32_t itemID) const;

private:
    struct CRect {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
    };

    CMapCell* getCell(CPoint point) const;
    CRect clippedRoomArea(const CRoom& room, int32_t margin) const;
    bool isPlayer(const Actor::CActor* actor) const;
    static Actor::CActor* asActor(CCellObject* object);
    static Item::CItem* asItem(CCellObject* object);
    static CLandform* asLandform(CCellObject* object);
    static Actor::CActor* findActor(const CMapCell* cell);
    static Item::CItem* findItem(const CMapCell* cell);
    static CLandform* findLandform(const CMapCell* cell);
    bool isFloorItem(const Item::CItem* item) const;
    std::shared_ptr<Item::CItem> takeFloorItem(const Item::CItem* item);
    std::shared_ptr<Item::CItem> takeFromOwner(Item::CItem* item);

    void runDeferredCalls();
    void releaseLoadingScreenScript();
    void pauseMusicForJingle();
    void updateLoading(float dt);
    void updateFloor();
    // The play state's enemy generation at the start of a new turn cycle.
    void autoGenerateEnemy();
    // createEnemy and createNonPlayer: the actor made, set up, checked and placed.
    Actor::CActor* spawnActor(std::shared_ptr<Actor::CActor> actor, const std::u16string& directory,
                              CPoint point, bool actNow, bool secondAttempt);
    void updateEvent();
    void updateGameOver();
    void enterGameOver();
    void drawLoading();
    void drawCommon();
    void updateHudScript(float dt);
    // The message log's frame step: its quick log moves on (floor, event, scene-jump, game over).
    void updateMessageLog(float dt);
    // The map renderer's frame step, and with `miniMap` the minimap's frame flags first.
    void updateView(bool miniMap);
    // Steps of the common draw: the map renderer's drawing, and the minimap's with the floor's
    // offsets while the floor shows it.
    void drawMapView();
    void drawMiniMap();
    void publishEventScript(std::shared_ptr<CScriptController> script, uint32_t generation);
    void releaseEventScript();

    std::shared_ptr<Serialize::CSerializeInfo> m_pSerializeInfo;
    std::shared_ptr<CMap> m_pMap;
    std::shared_ptr<Action::CActionManager> m_pActionManager;
    std::shared_ptr<CTurnController> m_pTurnController;
    std::shared_ptr<CMessageManager> m_pMessageManager;
    std::shared_ptr<IEffectList> m_pEffectManager;
    CFloorData m_floorData;
    Actor::CActor* m_pPlayer = nullptr;
    Tavrin::System::shared_vector_ptr<Actor::CActor> m_removedActors;
    Tavrin::System::shared_vector_ptr<CLandform> m_removedLandforms;
    std::vector<CPopEnemyInfo> m_enemyList;
    // The turn counter of the last automatic enemy; -1 for none on this floor.
    int32_t m_lastGeneratedTurn = -1;
    Tavrin::System::shared_vector_ptr<Item::CItem> m_floorItems;
    IFloorSeam* m_pFloorSeam = nullptr;
    std::unique_ptr<CMapRenderer> m_pMapRenderer;
    std::unique_ptr<CMiniMapRenderer> m_pMiniMapRenderer;

    ISceneLayer* m_pEventLayer = nullptr;
    std::shared_ptr<Actor::IPlayerLayerLink> m_pPlayerLayer;
    // The dungeon sets its floors up itself unless a test installs another set-up.
    IFloorSetup* m_pFloorSetup = this;
    // The running event script; game thread only (the loader hands it over as a deferred call).
    std::shared_ptr<CScriptController> m_pEventScript;
    bool m_eventScriptReady = false;
    // Counts the event requests: a loaded script is kept only for the newest one.
    uint32_t m_eventGeneration = 0;
    std::shared_ptr<CScriptController> m_pHudScript;
    bool m_hudVisible = true;
    int32_t m_jumpSceneType = 0;
    int32_t m_saveSlotForResume = 0;
    // The dungeon a failed resume starts afresh, as the scenes named it when the dungeon began;
    // empty: read from the scenes' block then.
    std::u16string m_resumeFallbackPath;
    // The phase of the loading and game-over states; 0 after every requested transition.
    uint32_t m_stateTick = 0;
    bool m_cleared = false;
    float m_gameOverTimer = 0.0f;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> m_pFontRenderer;
    std::unique_ptr<Theora::TheoraPlayer> m_pBackMovie;
    int32_t m_backMoviePriority = 0;
    // Guards the deferred calls: loaders append while the game thread runs them.
    std::mutex m_deferredMutex;
    std::vector<DeferredCall> m_deferredCalls;
    // Made by `initialize`, released by `finalize` after the thread has ended; the job list is
    // guarded by the thread's own lock.
    std::shared_ptr<Tavrin::Thread::TvThread> m_pLoaderThread;
    std::deque<Job> m_jobs;
    Tavrin::Thread::TvEvent m_jobListEmpty;
    // The loading screen's publish lock: the loader stores the controller under it before it
    // sets the loaded flag; the game thread copies the pointer under it.
    mutable std::mutex m_loadingScreenMutex;
    std::shared_ptr<CScriptController> m_pLoadingScreen;
    std::atomic<bool> m_loadingScreenLoaded{false};
    std::atomic<bool> m_loadingScreenEnabled{false};
    std::atomic<bool> m_inLoadingState{false};
};

} // namespace Fenmoor::Dungeon
