#include "game/ui/event/FadeScreenCommand.h"

#include "game/core/manager/GameManager.h"

namespace Fenmoor::Event::Command {

using Tavrin::Graphics::TvFadeScreenEffect;

CFadeScreenCommand::CFadeScreenCommand() : m_pFadeEffect(std::make_unique<TvFadeScreenEffect>()) {}

CFadeScreenCommand::~CFadeScreenCommand() = default;

TvFadeScreenEffect& CFadeScreenCommand::effect() {
    if (!m_pFadeEffect) {
        m_pFadeEffect = std::make_unique<TvFadeScreenEffect>();
    }
    return *m_pFadeEffect;
}

void CFadeScreenCommand::begin() {
    TvFadeScreenEffect& fade = effect();
    Tavrin::Graphics::TvScreenEffectController* controller =
        CGameManager::getInstance()->getScreenEffectController();
    // A fade that never started (no "setFade", or one of no length) would never complete, and
    // without a controller nothing would run it: the command keeps it and finishes in its
    // update rather than hold its page for good.
    if (controller == nullptr || !fade.isActive()) {
        return;
    }
    std::weak_ptr<CFadeScreenCommand> self = weak_from_this();
    fade.addCallback([self] {
        if (const auto command = self.lock()) {
            command->setStatus(CommandStatus_Finished);
        }
    });
    // Finished, it leaves the controller: nobody starts it again, since the command gave it away.
    fade.setRemoveWhenFinished(true);
    controller->add(std::shared_ptr<Tavrin::Graphics::TvScreenEffect>(std::move(m_pFadeEffect)));
}

void CFadeScreenCommand::update(CEventPage&) {
    if (m_pFadeEffect) {
        setStatus(CommandStatus_Finished);
    }
}

void CFadeScreenCommand::end() {
    m_pFadeEffect.reset();
}

void CFadeScreenCommand::invoke(const std::u16string& method, const CommandParameters& parameters) {
    if (method == u"setFade") {
        const auto* fadeTime = findParameter<float>(parameters, u"fadeTime");
        const auto* delayTime = findParameter<float>(parameters, u"delayTime");
        const auto* fadeType = findParameter<std::u16string>(parameters, u"fadeType");
        if (fadeTime == nullptr || delayTime == nullptr || fadeType == nullptr) {
            return;
        }
        if (*fadeType == u"FadeIn") {
            effect().fadeIn(*fadeTime, *delayTime);
        } else if (*fadeType == u"FadeOut") {
            effect().fadeOut(*fadeTime, *delayTime);
        }
    } else if (method == u"setColor") {
        const auto* a = findParameter<float>(parameters, u"a");
        const auto* r = findParameter<float>(parameters, u"r");
        const auto* g = findParameter<float>(parameters, u"g");
        const auto* b = findParameter<float>(parameters, u"b");
        if (a == nullptr || r == nullptr || g == nullptr || b == nullptr) {
            return;
        }
        effect().setPeakAlpha(*a);
        effect().setColor(*r, *g, *b);
    }
}

} // namespace Fenmoor::Event::Command
