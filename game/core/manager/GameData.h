#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Fenmoor::Actor {
class CActor;
}
namespace Tavrin::AudioSystem {
class ITavrinAudioSource;
}
namespace Fenmoor::Item {
class CUnidentifiedItemInfo;
}

namespace Fenmoor {

// What the game model asks of the persistent game data: the unique IDs of actors, items and
// effects, the player, and the imitator name (the player's name with an imitation suffix,
// shown for an actor under the scapegoat condition). The game manager holds the game data once the
// application installed it; tests install their own.
//
// The counter belongs to the game thread; a loader thread takes an ID only under the per-frame
// lock.
class CSaveFolderRecord;

class IGameData {
public:
    virtual ~IGameData() = default;
    // What this run knows of the save folder (kept by the game data for the whole run and used by
    // the saves and the scenes' scripts); null where the game data keeps none.
    virtual CSaveFolderRecord* findSaveFolderRecord() { return nullptr; }
    // The unique-object counter's value, then the counter counts one up.
    virtual uint32_t createUniqueID() = 0;
    // The player, or null while there is none.
    virtual std::shared_ptr<Actor::CActor> getPlayer() const = 0;
    virtual const std::u16string& getImitatorName() const = 0;
    // The money the player carries; game data without money (a test double) has none.
    virtual uint32_t getPlayerMoney() const { return 0; }

    // The recipe-known flags: one per index of the synthesis product list, set once the player
    // has produced that product. Game data that keeps no flag area (a test double) reads every
    // flag as clear and ignores a set.
    virtual bool getRecipeFlag(uint32_t productIndex) const {
        (void)productIndex;
        return false;
    }
    virtual void setRecipeFlag(uint32_t productIndex, bool known) {
        (void)productIndex;
        (void)known;
    }

    // Starts the background music `name` (looped without end) with the start and source
    // values; a name that is already playing is left alone unless `force` is set. False when
    // ignored. Game data without music (a test double) ignores every call.
    virtual bool playBGM(const std::u16string& name, bool force, float startValue, float sourceValue) {
        (void)name;
        (void)force;
        (void)startValue;
        (void)sourceValue;
        return false;
    }

    // Stops the background music, fading it out over that many seconds (0: at once).
    virtual void stopBGM(float fadeSeconds) { (void)fadeSeconds; }
    // The source of the background music, or null while none was started.
    virtual Tavrin::AudioSystem::ITavrinAudioSource* getBGMSource() const { return nullptr; }
    // The story flags (0-1023); outside that range a set changes nothing.
    virtual void setGlobalFlag(uint32_t index, uint8_t value) {
        (void)index;
        (void)value;
    }

    // The identification entry of an item ID (all items of one ID are identified together), or
    // null: an ID without an entry counts as identified. Changes go into the entry itself. Game
    // data that keeps no table (a test double) has no entries.
    virtual Item::CUnidentifiedItemInfo* findUnidentifiedItemInfo(uint32_t itemID) {
        (void)itemID;
        return nullptr;
    }

    // Sets the collection flag of the item ID to the value (the player has held such an item).
    // Game data that keeps no flags (a test double) ignores it.
    virtual void collectItem(uint32_t itemID, uint8_t value) {
        (void)itemID;
        (void)value;
    }
    // Sets the use flag of the item ID (the player has used such an item). Game data that keeps
    // no flags (a test double) ignores it.
    virtual void markItemUsed(uint32_t itemID) { (void)itemID; }
    // The frame value that replay frames carry (0 for game data that keeps none).
    virtual float getFrameValue() const { return 0.0f; }
    // The collection flags of an item type, one byte per index of its catalog list (not zero:
    // collected); empty for a type without flags and for game data that keeps none.
    virtual std::span<const uint8_t> getCollectionFlags(int32_t itemType) const {
        (void)itemType;
        return {};
    }
    // Whether the player has used an item of the ID; IDs whose kind keeps no use flag read as
    // used. Game data that keeps no flags reads every ID as used.
    virtual bool getItemUseFlagByItemID(uint32_t itemID) const {
        (void)itemID;
        return true;
    }
};

} // namespace Fenmoor
