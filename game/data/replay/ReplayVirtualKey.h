#pragma once

#include "engine/input/VirtualKey.h"
#include "game/data/replay/ReplayFrame.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Fenmoor::Replay {

// A virtual key that answers from stored states of the twelve game keys instead of devices:
// the replay's key while recording (a snapshot of the game's key) and while playing back (the
// current frame's states). Without stored states, and for a key number of 12 or more, every
// key is up with hold count 0. `update` is the base's, which has no binds to read, so the
// answers never depend on it.
class CReplayVirtualKey : public Tavrin::InputSystem::TvVirtualKey {
public:
    using KeyStates = std::array<CReplayKeyState, CReplayFrame::kKeyCount>;

    CReplayVirtualKey() = default;
    // The twelve states of the key at this moment.
    explicit CReplayVirtualKey(const Tavrin::InputSystem::TvVirtualKey& key);
    ~CReplayVirtualKey() override = default;

    void setKeyStates(const KeyStates& states) { m_states = states; }
    bool hasKeyStates() const { return m_states.has_value(); }

    bool isPress(uint32_t key) const override;
    bool isPush(uint32_t key) const override;
    bool isRelease(uint32_t key) const override;
    bool isRepeat(uint32_t key) const override;
    uint32_t getHoldCount(uint32_t key) const override;

private:
    const CReplayKeyState* state(uint32_t key) const;

    std::optional<KeyStates> m_states;
};

} // namespace Fenmoor::Replay
