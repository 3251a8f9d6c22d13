#pragma once

#include "engine/graphics/ScreenEffect.h"
#include "game/ui/event/CommandBase.h"

#include <memory>

namespace Fenmoor::Event::Command {

// A full-screen colour fade that holds its page until the fade completes. `begin` gives the
// fade to the game manager's screen-effect controller with a completion callback; the command
// runs until that callback finishes it. The next round of its page begins with a fresh fade.
//
// Methods: "setFade" with the floats "fadeTime" and "delayTime" and the text "fadeType"
// ("FadeIn" or "FadeOut"); "setColor" with the floats "a" (the peak opacity), "r", "g" and "b".
//
// Must be owned by a shared pointer (its page's): the callback holds a weak reference, since
// the event layer goes at every floor change while the fade lives on in the controller.
class CFadeScreenCommand final : public CCommandBase,
                                 public std::enable_shared_from_this<CFadeScreenCommand> {
public:
    CFadeScreenCommand();
    ~CFadeScreenCommand() override;

    void begin() override;
    void update(CEventPage& page) override;
    void end() override;
    void invoke(const std::u16string& method, const CommandParameters& parameters) override;

    // The fade the command holds; null once it has been given away.
    const Tavrin::Graphics::TvFadeScreenEffect* getEffect() const { return m_pFadeEffect.get(); }

private:
    // The fade the command holds, made afresh when it has given its last one away.
    Tavrin::Graphics::TvFadeScreenEffect& effect();

    std::unique_ptr<Tavrin::Graphics::TvFadeScreenEffect> m_pFadeEffect;
};

} // namespace Fenmoor::Event::Command
