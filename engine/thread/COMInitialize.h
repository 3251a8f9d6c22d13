#pragma once

#include "engine/system/Result.h"
#include "engine/thread/CriticalSection.h"
#include "engine/thread/Singleton.h"

#include <cstdint>
#include <vector>

namespace Tavrin::Utility {

// Per-thread initialisation of the system's component runtime. There is no such runtime
// here, so it only counts: the first `initialize` of a thread registers an exit handler that
// undoes it when the thread ends.
class TvCOMInitalize {
public:
    static TvCOMInitalize* getInstance() { return System::singleton<TvCOMInitalize>::getInstance(); }

    // 0 on success; -2 when the calling thread is not known to the thread manager (it stays
    // initialised, without exit handler).
    TvResult initialize();
    void uninitialize();
    // How often the calling thread initialised without uninitialising (0: not initialised).
    uint32_t getCount();

private:
    struct Entry {
        uint32_t threadId;
        uint32_t count;
    };
    Thread::TvCriticalSection m_section;
    std::vector<Entry> m_entries;
};

} // namespace Tavrin::Utility
