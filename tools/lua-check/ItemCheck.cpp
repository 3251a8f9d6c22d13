/*
 * Makes each listed sign and item once through its factory and writes what is wrong with it to the
 * error stream. Failures travel by two routes: findings made here clear the clean flag, while
 * script errors set scriptFailed from outside during the calls. That flag is passed by reference
 * and tested again after calls that may run scripts. Both factories are installed in the game
 * manager for the length of the check and taken out at the end.
 */
#include "tools/lua-check/ItemCheck.h"

#include "engine/sprite/ZimObject.h"
#include "engine/system/Text.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"

#include <memory>
#include <ostream>
#include <string>

namespace Fenmoor::LuaCheck {

namespace {

// The chunk buffer the game loads an attach script into.
constexpr uint32_t kAttachChunkCapacity = 0x20000;

void checkSigns(const Item::Sign::CSignFactory& signs, const bool& scriptFailed, std::ostream& err,
                bool& clean) {
    for (uint32_t id : signs.getSignIDList()) {
        const std::shared_ptr<Item::Sign::CSign> sign = signs.createSign(id);
        // Tested before the sign is judged, so a script error is not followed by a second finding
        // about the same sign. A finding made below, by contrast, lets the loop go on to the next
        // ID.
        if (scriptFailed) {
            return;
        }
        if (!sign || !sign->isSetupDone()) {
            err << "lua-check: sign " << id << " cannot be set up from its setup.lua\n";
            clean = false;
        } else if (sign->getName().empty()) {
            err << "lua-check: sign " << id << " has no name\n";
            clean = false;
        }
    }
}

void checkItemList(const Item::CItemFactory& items, const bool& scriptFailed, std::ostream& err,
                   bool& clean) {
    for (uint32_t id : items.getItemIDList(0)) {
        const std::shared_ptr<Item::CItem> item = items.createItem(id);
        if (scriptFailed) {
            return;
        }
        // Records a finding without leaving the iteration, so one item can collect several. Only
        // an item that was not set up skips the remaining checks, since they read what its set-up
        // fills in.
        const auto fail = [&](const std::string& what) {
            err << "lua-check: item " << id << ": " << what << "\n";
            clean = false;
        };
        if (!item || !item->isSetupDone()) {
            fail("cannot be set up from its setup.lua");
            continue;
        }
        if (item->getName().empty()) {
            fail("has no name");
        }
        if (item->getItemType() != items.getItemType(id)) {
            fail("its script sets item type " + std::to_string(item->getItemType()) +
                 ", its definition says " + std::to_string(items.getItemType(id)));
        }
        // Equipping a weapon or shield runs the attach script it names, which dresses the hand.
        const int32_t type = items.getItemType(id);
        // The type comes from the definition, not from the script, so an item whose two types
        // disagree is still held to what its definition demands.
        if (type == Item::CItem::ItemType_Weapon || type == Item::CItem::ItemType_Shield) {
            const std::u16string& attach = item->getItemAttachScriptFileName();
            // A fresh controller for each item keeps one attach script's load apart from the next.
            // The script is loaded here, but nothing in it is called.
            CScriptController script;
            if (attach.empty()) {
                fail("a weapon or shield whose setup.lua names no attach script "
                     "(Item.setItemAttachScriptFileName)");
            } else if (!script.load(attach, kAttachChunkCapacity)) {
                fail("its attach script " + Tavrin::Utility::narrow(attach) + " cannot be loaded");
            }
        }
        // The floor and the menus draw the item from its own directory's picture; the item
        // knows that directory only when its script names it.
        if (item->getItemDirectory().empty()) {
            fail("its setup.lua names no directory (Item.setItemDirectory), so it cannot be dressed");
        } else if (!item->setupAnimation(u"")) {
            // The order of this chain matters: the animation is looked at only after
            // setupAnimation has succeeded.
            fail("its setup.lua cannot dress it (setupAnimation)");
        } else if (!scriptFailed &&
                   (item->getAnimation()->getTextureCount() == 0 || item->getAnimation()->isStop())) {
            // A stopped animation counts as no picture even when textures were loaded. The finding
            // is held back after a script error, which already fails the check.
            fail("has no picture: g_animationFileName names no picture the data hold");
        }
    }
}

} // namespace

bool checkItems(const bool& scriptFailed, std::ostream& err) {
    CGameManager* game = CGameManager::getInstance();
    auto signs = std::make_shared<Item::Sign::CSignFactory>();
    auto items = std::make_shared<Item::CItemFactory>();
    bool clean = true;
    // Both factories are set up before either result is acted on, so a single run reports both
    // failures.
    if (!items->setup()) {
        err << "lua-check: the item factory cannot be set up from Script/Item/ItemSetup.lua\n";
        clean = false;
    }
    if (!signs->setup()) {
        err << "lua-check: the sign factory cannot be set up from Script/Sign/SignSetup.lua\n";
        clean = false;
    }
    // Items that take a sign by its ID ask the game's sign factory.
    game->setItemFactory(items);
    game->setSignFactory(signs);
    // Individual signs and items are made only when both factories stand and no script has failed.
    if (clean && !scriptFailed) {
        checkSigns(*signs, scriptFailed, err, clean);
        checkItemList(*items, scriptFailed, err, clean);
    }
    // Reached on every path, since nothing above returns early, so the game manager does not keep
    // these factories after the check.
    game->setItemFactory(nullptr);
    game->setSignFactory(nullptr);
    // Script errors do not touch the clean flag, so both have to be asked.
    return clean && !scriptFailed;
}

} // namespace Fenmoor::LuaCheck
