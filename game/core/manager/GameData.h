#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor {

// What the game model asks of the persistent game data: the unique IDs of actors, items and
// effects, the player, and the imitator name (the player's name with an imitation suffix,
// shown for an actor under the scapegoat condition). The game manager holds one; tests and the
// game data install their own.
//
// The counter belongs to the game thread; a loader thread takes an ID only under the per-frame
// lock.
class IGameData {
public:
    virtual ~IGameData() = default;
    // The unique-object counter's value, then the counter counts one up.
    virtual uint32_t createUniqueID() = 0;
    // The player, or null while there is none.
    virtual std::shared_ptr<Actor::CActor> getPlayer() const = 0;
    virtual const std::u16string& getImitatorName() const = 0;
};

// The game data before any is installed: a counter from 1, no player, an empty imitator name.
class CCounterGameData final : public IGameData {
public:
    uint32_t createUniqueID() override { return m_counter.fetch_add(1); }
    std::shared_ptr<Actor::CActor> getPlayer() const override { return nullptr; }
    const std::u16string& getImitatorName() const override { return m_imitatorName; }

private:
    std::atomic<uint32_t> m_counter{1};
    std::u16string m_imitatorName;
};

} // namespace Fenmoor
