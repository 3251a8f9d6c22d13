#pragma once

#include "engine/io/ForwardingStreamReader.h"
#include "engine/io/StreamIO.h"
#include "game/core/script/ScriptReaderProvider.h"

#include <functional>
#include <memory>
#include <string>

namespace Fenmoor {

// How the bindings load from the archives (Lua.loadfile, dofile, require and
// Audio.createAudioSource share it): an entry that no archive holds is final at once; only a
// reader that another thread took before it could be opened is asked for again, a bounded
// number of times with a short pause between.
enum class ArchiveLoadResult {
    Loaded,   // the attempt opened the entry (whatever it then made of it)
    NotFound, // no archive holds the entry
    Busy,     // every reader handed out was taken; gave up after kBusyReaderAttempts
    NoReader, // the provider had no reader at all
};

constexpr int kBusyReaderAttempts = 8;
constexpr uint32_t kBusyReaderPauseMs = 1;

// Runs `attempt` with a fresh reader until it reports that it opened the entry (true), the
// entry turns out not to exist, or the attempts are used up.
using ArchiveAttempt = std::function<bool(const std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader>&)>;
ArchiveLoadResult loadFromArchive(IScriptReaderProvider* provider, const std::u16string& entryName,
                                  const ArchiveAttempt& attempt);

// A reader that remembers whether an open through it succeeded, for callers (the audio
// device) that open the entry themselves.
class COpenRecordingReader final : public Tavrin::IO::StreamIO::TvForwardingStreamReader {
public:
    explicit COpenRecordingReader(std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader)
        : TvForwardingStreamReader(std::move(reader)) {}

    bool wasOpened() const { return m_opened; }
    bool wasAsked() const { return m_asked; }

    bool open(const std::u16string& name) override {
        m_asked = true;
        const bool opened = TvForwardingStreamReader::open(name);
        m_opened = m_opened || opened;
        return opened;
    }

private:
    bool m_asked = false;
    bool m_opened = false;
};

} // namespace Fenmoor
