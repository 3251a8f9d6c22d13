#pragma once

#include "engine/system/BinarySearchMap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Dungeon {
class CDungeon;
}

namespace Fenmoor::SceneLayer {

class CMenuBase;

// The in-game menus of a floor: the root menu with the player's status, the "other" menu, the
// message history and the give-up menu, kept by name, and the stack of the open ones. The
// player layer opens the root menu, updates the game menu while its stack holds a menu and
// draws it from its overlay. Built with the player layer (on the dungeon's loader thread);
// used on the game thread.
class CGameMenu {
public:
    static constexpr const char16_t* kRootMenu = u"RootMenu";
    static constexpr const char16_t* kOtherMenu = u"OtherMenu";
    static constexpr const char16_t* kReserveMenu = u"ReserveMenu";
    static constexpr const char16_t* kLogMenu = u"LogMenu";
    // The system sounds of the common data the menus play.
    static constexpr int32_t kSoundDecide = 0;
    static constexpr int32_t kSoundCancel = 1;
    static constexpr int32_t kSoundCursor = 2;

    using SoundPlayer = std::function<void(int32_t index)>;

    // The four menus, in the order root, other, give-up, history.
    CGameMenu(Dungeon::CDungeon& dungeon, Actor::CActor& player);
    ~CGameMenu();
    CGameMenu(const CGameMenu&) = delete;
    CGameMenu& operator=(const CGameMenu&) = delete;

    // Opens the root menu on an empty stack; false while a menu is open.
    bool openRootMenu();
    // Shows the named menu above the top one, or in its place with `replace`; false on an empty
    // stack or for an unknown name.
    bool pushMenu(const std::u16string& name, bool replace);
    // Closes the top menu; the one below, if any, becomes current again.
    void popMenu();
    // Forgets the open menus without closing them; the current menu stays current.
    void clearStack();
    // The current menu's frame.
    void update();
    // Every visible menu on the stack, bottom first.
    void draw();

    size_t getStackSize() const { return m_stack.size(); }
    CMenuBase* getCurrent() const { return m_pCurrent; }
    CMenuBase* getMenu(const std::u16string& name) const;
    Dungeon::CDungeon& getDungeon() const { return *m_pDungeon; }
    Actor::CActor& getPlayer() const { return *m_pPlayer; }

    // The menus' and their windows' system sounds; the common data's unless a test listens.
    void playSystemSound(int32_t index) const;
    void setSoundPlayer(SoundPlayer player) { m_soundPlayer = std::move(player); }

private:
    void addMenu(const std::u16string& name, std::shared_ptr<CMenuBase> menu);

    Dungeon::CDungeon* m_pDungeon;
    Actor::CActor* m_pPlayer;
    Tavrin::System::binary_search_map<std::u16string, std::shared_ptr<CMenuBase>> m_menus;
    CMenuBase* m_pCurrent = nullptr;
    std::vector<CMenuBase*> m_stack;
    SoundPlayer m_soundPlayer;
};

} // namespace Fenmoor::SceneLayer
