#pragma once

#include "engine/io/StreamIO.h"

#include <memory>
#include <string>

namespace Fenmoor {

// Where the script host gets archive stream readers from. The game manager installs one over
// its pool of readers; tests install one over an archive (or memory) of their own.
class IScriptReaderProvider {
public:
    virtual ~IScriptReaderProvider() = default;
    // A reader with no entry open, or null when none can be had. Another thread may take the
    // same reader before the caller opens it; the caller then asks again.
    virtual std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() = 0;
    // Whether a mounted archive holds the entry: tells a missing script from a reader that was
    // taken in between.
    virtual bool hasEntry(const std::u16string& name) = 0;
};

// The process-wide provider used by every controller that was given none. Safe from any thread.
// Returns the provider installed before.
std::shared_ptr<IScriptReaderProvider>
setScriptReaderProvider(std::shared_ptr<IScriptReaderProvider> provider);
std::shared_ptr<IScriptReaderProvider> getScriptReaderProvider();

} // namespace Fenmoor
