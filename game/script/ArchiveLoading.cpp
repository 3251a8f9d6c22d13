/*
 * Retries a load that fails because the reader was taken by someone else first, with a fresh
 * reader for each try, and stops at once when a retry can't help.
 */
#include "game/script/ArchiveLoading.h"

#include "platform/Clock.h"

namespace Fenmoor {

ArchiveLoadResult loadFromArchive(IScriptReaderProvider* provider, const std::u16string& entryName,
                                  const ArchiveAttempt& attempt) {
    if (provider == nullptr) {
        return ArchiveLoadResult::NoReader;
    }
    for (int i = 0; i < kBusyReaderAttempts; ++i) {
        if (i > 0) {
            Tavrin::Platform::sleep(kBusyReaderPauseMs);
        }
        std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader = provider->getStreamReader();
        if (!reader) {
            return ArchiveLoadResult::NoReader;
        }
        if (attempt(reader)) {
            return ArchiveLoadResult::Loaded;
        }
        // Asked only after a failed attempt: an entry that does exist means the reader was lost,
        // so the loop goes on.
        if (!provider->hasEntry(entryName)) {
            return ArchiveLoadResult::NotFound;
        }
    }
    return ArchiveLoadResult::Busy;
}

} // namespace Fenmoor
