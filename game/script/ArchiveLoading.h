#pragma once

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
class COpenRecordingReader final : public Tavrin::IO::StreamIO::ITavrinStreamReader {
public:
    explicit COpenRecordingReader(std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader)
        : m_reader(std::move(reader)) {}

    bool wasOpened() const { return m_opened; }
    bool wasAsked() const { return m_asked; }

    bool open(const std::u16string& name) override {
        m_asked = true;
        const bool opened = m_reader->open(name);
        m_opened = m_opened || opened;
        return opened;
    }
    void close() override { m_reader->close(); }
    bool isOpen() const override { return m_reader->isOpen(); }
    std::u16string getName() const override { return m_reader->getName(); }
    uint32_t getSize() override { return m_reader->getSize(); }
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count = nullptr) override {
        return m_reader->readBuffer(buffer, size, count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count = nullptr) override {
        return m_reader->read(buffer, size, count);
    }
    bool setPosition(int32_t offset) override { return m_reader->setPosition(offset); }
    bool getPosition(uint32_t& position) override { return m_reader->getPosition(position); }
    bool seek(int32_t delta) override { return m_reader->seek(delta); }
    bool seekToBegin() override { return m_reader->seekToBegin(); }
    bool seekToEnd() override { return m_reader->seekToEnd(); }

private:
    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> m_reader;
    bool m_asked = false;
    bool m_opened = false;
};

} // namespace Fenmoor
