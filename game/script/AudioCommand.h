#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/system/SharedVectorPtr.h"
#include "game/script/ScriptCommandBase.h"

namespace Fenmoor::ScriptCommand {

// The table `Audio`: sound sources made from archive entries, played, paused, stopped and
// deleted by the script. The object co-owns the sources its state created; when the state
// dies, every source still playing or paused goes to the sound-effect manager, which keeps it
// until it has finished. Sources passed in are checked against the live sources, so a source
// the game owns (a system sound) is accepted and a freed one refused.
class CAudioCommand : public CScriptCommandBase<CAudioCommand> {
public:
    CAudioCommand() = default;
    ~CAudioCommand() override;

    bool registerTable(CScriptController* controller) override;

    // Hands the sources still going to the sound-effect manager and empties the list.
    void releaseSources();

    Tavrin::System::shared_vector_ptr<Tavrin::AudioSystem::ITavrinAudioSource>& getSources() {
        return m_sources;
    }

private:
    Tavrin::System::shared_vector_ptr<Tavrin::AudioSystem::ITavrinAudioSource> m_sources;
};

} // namespace Fenmoor::ScriptCommand
