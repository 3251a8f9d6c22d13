#pragma once

#include <atomic>
#include <cstdint>

namespace Fenmoor {

// A short-lived visual object of a floor that lives outside the turn order: a popup text or a
// scripted effect. The effect manager keeps it while it runs; only an active effect is updated
// and drawn.
class CEffect {
public:
    // Takes its id from the game data's unique-object counter (0 without game data).
    CEffect();
    virtual ~CEffect() = default;
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    virtual void update(float) {}
    virtual void draw() {}
    virtual bool isFinished() const = 0;

    uint32_t getID() const { return m_id; }
    // Scripts on the loader thread may switch the flag while the game thread reads it.
    bool isActive() const { return m_active.load(); }
    void setActive(bool active) { m_active.store(active); }

private:
    const uint32_t m_id;
    std::atomic<bool> m_active{true};
};

} // namespace Fenmoor
