#pragma once

#include "game/core/manager/ReaderPool.h"
#include "game/core/script/ScriptReaderProvider.h"

namespace Fenmoor {

// Script loads take their readers from a pool of archive readers (the game manager's).
class CPoolScriptReaderProvider final : public IScriptReaderProvider {
public:
    explicit CPoolScriptReaderProvider(CStreamReaderPool& pool) : m_pool(pool) {}

    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override {
        return m_pool.leaseStreamReader();
    }
    bool hasEntry(const std::u16string& name) override {
        std::shared_ptr<CPooledStreamReader> reader = m_pool.leaseStreamReader();
        if (!reader || !reader->open(name)) {
            return false;
        }
        reader->close();
        return true;
    }

private:
    CStreamReaderPool& m_pool;
};

} // namespace Fenmoor
