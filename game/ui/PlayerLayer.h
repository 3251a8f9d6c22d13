#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/dungeon/MessageEventListener.h"
#include "game/dungeon/Point.h"
#include "game/ui/SceneLayer.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Tavrin::InputSystem {
class TvVirtualKey;
}
namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Dungeon {
class CDungeon;
class CRoom;
} // namespace Fenmoor::Dungeon

namespace Fenmoor::SceneLayer {

class CGameMenu;

// The player's keys on a floor: walking in eight directions, dashing along corridors, resting,
// turning in place, attacking, shooting, the in-game menu and the map view. The player's turn
// asks it every frame while the turn waits for a command (`onPlayerTurn`); it answers by
// queueing a move, running a command of the player's script or ending the turn. It draws the
// turn arrows and the menus above the floor, and while a replay plays back it takes the
// playback keys from the live keys.
//
// Built and pushed by the floor set-up on the dungeon's loader thread (its construction
// decodes the arrow pictures and builds the menus' windows, and touches no game-thread state
// but the message log's listener list, which has its own lock); used on the game thread
// afterwards. `onAddMessage` may come from either thread.
class CPlayerLayer final : public CSceneLayer,
                           public Actor::IPlayerLayerLink,
                           public Dungeon::CMessageEventListener {
public:
    // The game keys.
    enum eKey : uint32_t {
        Key_Up = 0,
        Key_Right = 1,
        Key_Down = 2,
        Key_Left = 3,
        Key_Menu = 4,
        Key_Attack = 5,
        Key_Dash = 6,
        Key_Turn = 7,
        Key_Shoot = 8,
        Key_Diagonal = 9,
        Key_Map = 10,
    };
    enum eInputState : int32_t {
        InputState_Idle = 0,
        InputState_Menu = 1,
        InputState_Turn = 2,
        InputState_Diagonal = 3,
        InputState_MapView = 4,
    };

    static constexpr const char16_t* kArrow4Path = u"HUD/Arrow4.tga";
    static constexpr const char16_t* kArrow8Path = u"HUD/Arrow8.tga";
    static constexpr int32_t kOverlayPriority = 6000000;
    static constexpr float kArrowX = 270.0f;
    static constexpr float kArrowY = 180.0f;
    // A single direction key waits this many frames for a second one (a diagonal).
    static constexpr uint32_t kSingleKeyFrames = 4;
    // Holding the attack key this long attacks on every turn.
    static constexpr uint32_t kAttackRepeatFrames = 16;
    static constexpr float kNormalSpeed = 1.0f;
    static constexpr float kFastSpeed = 3.0f;
    static constexpr int32_t kResultScene = 10;
    // Cell types a dash runs over.
    static constexpr uint32_t kCellFloor = 1;
    static constexpr uint32_t kCellBrink = 6;

    CPlayerLayer(Dungeon::CDungeon& dungeon, Actor::CActor& player);
    ~CPlayerLayer() override;

    bool setup() override;
    // The playback keys, while a replay plays back.
    void update() override;
    void draw() override;

    // --- IPlayerLayerLink ---
    void onPlayerTurn(Action::CActionManager& actions) override;
    void requestEndTurn() override { m_bEndTurnRequest.store(true); }
    void clearEndTurnRequest() override { m_bEndTurnRequest.store(false); }
    void onEnterPlayerTurn() override { m_bTurnTraced = false; }
    // A floor change: dashing, the release latch and the dash room.
    void clearMoveState() override;
    void resetMoveState() override;
    void cancelMove() override;

    // A new log line stops a dash or a rest.
    void onAddMessage() override;

    int32_t getInputState() const { return m_inputState; }
    int32_t getLastMoveDirection() const { return m_lastMoveDirection; }
    bool isDashing() const { return m_bDashing.load(); }
    bool isReleaseLatched() const { return m_bReleaseLatch; }
    bool isFastWait() const { return m_bFastWait.load(); }
    bool isEndTurnRequested() const { return m_bEndTurnRequest.load(); }
    const Dungeon::CRoom* getDashRoom() const { return m_pDashRoom; }
    const std::shared_ptr<CGameMenu>& getGameMenu() const { return m_pGameMenu; }
    const Tavrin::Graphics::TvTexturePtr& getArrow4Texture() const { return m_pArrow4; }
    const Tavrin::Graphics::TvTexturePtr& getArrow8Texture() const { return m_pArrow8; }

private:
    struct CStep {
        int32_t direction = -1;
        int32_t dx = 0;
        int32_t dy = 0;
    };

    void updateIdle(Action::CActionManager& actions);
    void updateMenu();
    void updateTurnMode();
    void updateDiagonalMode(Action::CActionManager& actions);
    void updateMapView();
    // True when the frame was spent on a rest or a step.
    bool updateMovement(Action::CActionManager& actions);
    bool continueDash(Action::CActionManager& actions);
    // The first matching key pair, then a single key held long enough (exactly that long with
    // `exactHold`); none with direction -1.
    CStep chooseStep(bool diagonalsOnly, bool exactHold) const;
    // Confusion sends the step anywhere (the direction number stays).
    void confuse(CStep& step) const;
    // Queues a step of the player to the cell; true when the move was taken.
    bool pushMove(Action::CActionManager& actions, Dungeon::CPoint target);
    void turnToNeighbour();
    void recordAround(Dungeon::CPoint at);
    void stopMoving();
    void endTurn();
    void setSpeed(float speed);
    bool isPlayerWaiting() const;
    void traceTurnDuringReplay();
    bool anyDirectionHeld() const;
    Dungeon::CPoint playerPoint() const;
    Dungeon::CRoom* roomAt(Dungeon::CPoint point) const;
    void drawOverlay();

    Tavrin::Graphics::ITavrinSprite* m_pSprite = nullptr;
    Dungeon::CDungeon* m_pDungeon;
    Actor::CActor* m_pPlayer;
    int32_t m_inputState = InputState_Idle;
    std::shared_ptr<CGameMenu> m_pGameMenu;
    int32_t m_lastMoveDirection = -1;
    Tavrin::Graphics::TvTexturePtr m_pArrow4;
    Tavrin::Graphics::TvTexturePtr m_pArrow8;
    // Atomic: a log line from the loader thread stops the dash.
    std::atomic<bool> m_bDashing{false};
    int32_t m_dashDX = 0;
    int32_t m_dashDY = 0;
    uint32_t m_aroundTypes[8] = {};
    bool m_aroundObjects[8] = {};
    Dungeon::CRoom* m_pDashRoom = nullptr;
    bool m_bReleaseLatch = false;
    // This turn of hers was already traced (see traceTurnDuringReplay).
    bool m_bTurnTraced = false;
    std::atomic<bool> m_bFastWait{false};
    std::atomic<bool> m_bEndTurnRequest{false};
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> m_pVirtualKey;
};

} // namespace Fenmoor::SceneLayer
