#pragma once

#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptReaderProvider.h"

#include <lua5.1/lua.hpp>

#include "engine/archive/PackedStreamReader.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fenmoor::Test {

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Script entries packed into a real archive file (the game's key and lower-case names) and read
// back through packed stream readers. Each change writes a new archive file, so a reader
// mounted earlier keeps seeing the archive as it was.
class TestArchive {
public:
    // An entry that always exists: a reader with it open stands for one that another thread took.
    static constexpr const char16_t* kSentinel = u"Busy/Sentinel.txt";

    TestArchive() { m_entries[kSentinel] = "sentinel"; }

    // Stores the text as an entry (a path with forward slashes, ".lcd" included).
    void put(const std::u16string& name, const std::string& text) {
        m_entries[name] = text;
        m_file.clear();
    }

    std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> reader() {
        if (m_file.empty()) {
            write();
        }
        auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
        EXPECT_EQ(0u, Tavrin::Test::mountArchives(*reader, {m_file}));
        return reader;
    }

private:
    void write() {
        Tavrin::Test::ArchiveBuilder builder;
        for (const auto& [name, text] : m_entries) {
            std::u16string stored = name;
            std::replace(stored.begin(), stored.end(), u'/', u'\\');
            builder.add(stored, text);
        }
        builder.scrambled();
        m_file = builder.writeTo(m_directory.path() / ("d000-" + std::to_string(++m_generation) + ".bin"));
    }

    Tavrin::Test::ScratchDirectory m_directory;
    std::map<std::u16string, std::string> m_entries;
    std::filesystem::path m_file;
    int m_generation = 0;
};

// Hands out packed readers over a test archive; the first `busyReaders` readers come with an
// entry already open, as if another thread had taken them before the caller could open them.
class TestReaderProvider final : public IScriptReaderProvider {
public:
    explicit TestReaderProvider(std::shared_ptr<TestArchive> archive, int busyReaders = 0)
        : m_archive(std::move(archive)), m_busy(busyReaders) {}

    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override {
        ++m_handedOut;
        auto reader = m_archive->reader();
        if (m_busy > 0) {
            --m_busy;
            EXPECT_TRUE(reader->open(TestArchive::kSentinel));
        }
        return reader;
    }
    bool hasEntry(const std::u16string& name) override { return m_archive->reader()->open(name); }
    int handedOut() const { return m_handedOut; }

private:
    std::shared_ptr<TestArchive> m_archive;
    int m_busy;
    int m_handedOut = 0;
};

// Records every script error for the life of the object instead of ending the process.
class ScriptErrorRecorder {
public:
    ScriptErrorRecorder() : m_scope([this](const ScriptError& error) { m_errors.push_back(error); }) {}
    const std::vector<ScriptError>& errors() const { return m_errors; }

private:
    std::vector<ScriptError> m_errors;
    CScopedScriptErrorHandler m_scope;
};

} // namespace Fenmoor::Test
