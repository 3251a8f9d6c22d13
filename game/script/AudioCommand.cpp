/*
 * Gives scripts sound sources made from archive entries and the calls to control them. The script
 * holds a plain pointer, while a shared owner sits in the list of the command object found through
 * its Lua state. Control calls check the pointer against the live sources and do nothing for a
 * dead one; creating and deleting work on the list. When the command object goes, the sources that
 * aren't stopped are handed to the host and the list is emptied.
 */
#include "game/script/AudioCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/core/script/ScriptController.h"
#include "game/script/ArchiveLoading.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Tavrin::AudioSystem::ITavrinAudioSource;

// The source of argument 1 when it is alive; null otherwise.
ITavrinAudioSource* sourceArg(lua_State* L) {
    void* pointer = Args::handle(L, 1);
    return Tavrin::System::TvLiveObjects<ITavrinAudioSource>::isLive(pointer)
               ? static_cast<ITavrinAudioSource*>(pointer)
               : nullptr;
}

// One attempt; only a reader that was taken before the device could open the entry is asked
// for again. A missing file, an unreadable one or a missing device give the silent source.
std::shared_ptr<ITavrinAudioSource> createSource(const std::u16string& path, int32_t kind) {
    std::shared_ptr<IScriptHost> host = getScriptHost();
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> device = host->getAudioDevice();
    if (!device) {
        return nullptr;
    }
    std::shared_ptr<ITavrinAudioSource> source;
    std::shared_ptr<IScriptReaderProvider> provider = host->getReaderProvider();
    loadFromArchive(provider.get(), path, [&](const auto& reader) {
        auto recording = std::make_shared<COpenRecordingReader>(reader);
        // The wrapper around the reader is what tells a lost reader from a broken file: asked but
        // never opened means lost. A silent source from an entry that did open ends the loop at
        // once.
        source = device->createAudioSource(path, recording, kind, 0.0f);
        // Retried only when the device asked the reader and could not open the entry.
        return !source || !source->isNull() || !recording->wasAsked() || recording->wasOpened();
    });
    if (!source) {
        // Reached when there was no reader or the device returned nothing, so with a device
        // present this asks for a silent source rather than giving up.
        source = device->createNullAudioSource(path, kind);
    }
    return source;
}

int createAudioSource(lua_State* L) {
    CAudioCommand* self = CAudioCommand::getInstance(L);
    std::u16string path;
    Args::text(L, 1, path);
    std::shared_ptr<ITavrinAudioSource> source =
        self != nullptr ? createSource(path, Args::integer(L, 2)) : nullptr;
    if (!source) {
        lua_pushnil(L);
        return 1;
    }
    // The list's entry keeps the source alive; the handle pushed next is a bare pointer and owns
    // nothing.
    self->getSources().push_back(source);
    Args::pushHandle(L, source.get());
    return 1;
}

int deleteAudioSource(lua_State* L) {
    CAudioCommand* self = CAudioCommand::getInstance(L);
    const void* pointer = Args::handle(L, 1);
    if (self == nullptr || pointer == nullptr) {
        return 0;
    }
    // Only a source of this state's own list: another state's, or one the game owns, stays.
    auto& sources = self->getSources();
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i].get() == pointer) {
            // The copy holds the source until the list has closed the gap, so if this was the last
            // owner, the source is destroyed after removeAt and not during it.
            const std::shared_ptr<ITavrinAudioSource> removed = sources[i];
            sources.removeAt(i);
            break;
        }
    }
    return 0;
}

int cleanUpCache(lua_State*) {
    if (auto device = getScriptHost()->getAudioDevice()) {
        device->cleanUpCache();
    }
    return 0;
}

int getStatus(lua_State* L) {
    ITavrinAudioSource* source = sourceArg(L);
    // A dead or unknown handle reads as status 0, not nil.
    Args::pushInteger(L, source != nullptr ? source->getStatus() : 0);
    return 1;
}

int play(lua_State* L) {
    if (ITavrinAudioSource* source = sourceArg(L)) {
        source->play(0.0f);
    }
    return 0;
}

int playNew(lua_State* L) {
    if (ITavrinAudioSource* source = sourceArg(L)) {
        source->playNew();
    }
    return 0;
}

int stop(lua_State* L) {
    if (ITavrinAudioSource* source = sourceArg(L)) {
        source->stop(0.0f);
    }
    return 0;
}

int pause(lua_State* L) {
    if (ITavrinAudioSource* source = sourceArg(L)) {
        source->pause();
    }
    return 0;
}

int replay(lua_State* L) {
    if (ITavrinAudioSource* source = sourceArg(L)) {
        source->replay();
    }
    return 0;
}

int setLoopCount(lua_State* L) {
    if (ITavrinAudioSource* source = sourceArg(L)) {
        source->setLoopCount(static_cast<uint32_t>(Args::integer(L, 2)));
    }
    return 0;
}

constexpr ScriptTableEntry kAudioTable[] = {
    scriptFunction<createAudioSource>("createAudioSource"),
    scriptFunction<deleteAudioSource>("deleteAudioSource"),
    scriptFunction<cleanUpCache>("cleanUpCache"),
    scriptFunction<getStatus>("getStatus"),
    scriptFunction<play>("play"),
    scriptFunction<playNew>("playNew"),
    scriptFunction<stop>("stop"),
    scriptFunction<pause>("pause"),
    scriptFunction<replay>("replay"),
    scriptFunction<setLoopCount>("setLoopCount"),
    scriptTableEnd(),
};

} // namespace

CAudioCommand::~CAudioCommand() {
    releaseSources();
}

bool CAudioCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Audio", kAudioTable);
}

// Handing over comes before the clear, since clearing may drop the last owner and cut off a sound
// still going. A second call finds the list empty, so calling this ahead of the destructor does no
// harm.
void CAudioCommand::releaseSources() {
    std::shared_ptr<IScriptHost> host = getScriptHost();
    for (const auto& source : m_sources) {
        if (source && source->getStatus() != Tavrin::AudioSystem::kAudioStatusStopped) {
            host->handOverSound(source);
        }
    }
    m_sources.clear();
}

} // namespace Fenmoor::ScriptCommand
