#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/font/BitmapFontLoader.h"
#include "engine/graphics/PreparedPicture.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Platform {
class NativeThread;
}

namespace Fenmoor {

// Reads, on a thread of its own, the archive entries the first start-up steps will read: the
// fonts' descriptions (parsed) and page pictures, the common pictures and the system sounds. It is started as
// the window's start-up pause begins, so on one core its work runs in the pause instead of after it. The
// steps take the results by name (the font loader, the texture manager and the audio device ask its sets),
// waiting for an entry it has yet to read. It only saves work: an entry it could not read or
// use is not handed over, and its step reads it as it always did, so a missing or damaged file
// fails there the same way. A DDS picture, which its texture decodes at once, is decoded here
// too; the others, whose textures wait for their first use, are decoded last, on a thread of
// the smallest share, beside the texture manager's decode queue.
class CStartupPrefetch {
public:
    struct Plan {
        std::vector<std::u16string> archives; // mounted in this order
        uint8_t key = 0;
        uint8_t lowerCase = 0;
        std::u16string fontDirectory;
        std::vector<std::u16string> fonts; // their pages are read
        std::vector<std::u16string> pictures;
        std::vector<std::u16string> waves;
    };

    // Starts the thread; without one, nothing is handed over.
    explicit CStartupPrefetch(Plan plan);
    // Stops as `stop` does.
    ~CStartupPrefetch();
    CStartupPrefetch(const CStartupPrefetch&) = delete;
    CStartupPrefetch& operator=(const CStartupPrefetch&) = delete;

    const std::shared_ptr<Tavrin::FontLib::TvPreparedFontDescriptions>& getFonts() const { return m_fonts; }
    const std::shared_ptr<Tavrin::Graphics::TvPreparedPictures>& getPictures() const { return m_pictures; }
    const std::shared_ptr<Tavrin::AudioSystem::TvPreparedEntries>& getWaves() const { return m_waves; }

    // Asks the thread to stop after the entry at hand, waits for it and drops whatever was not
    // taken; the sets hand out nothing more.
    void stop();

private:
    void run();
    void finish();

    const Plan m_plan;
    const std::shared_ptr<Tavrin::FontLib::TvPreparedFontDescriptions> m_fonts;
    const std::shared_ptr<Tavrin::Graphics::TvPreparedPictures> m_pictures;
    const std::shared_ptr<Tavrin::AudioSystem::TvPreparedEntries> m_waves;
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<Tavrin::Platform::NativeThread> m_thread;
};

} // namespace Fenmoor
