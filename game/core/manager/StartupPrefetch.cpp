#include "game/core/manager/StartupPrefetch.h"

#include "engine/archive/PackedStreamReader.h"
#include "platform/IdleThread.h"
#include "platform/NativeThread.h"
#include "platform/ThreadId.h"

#include <set>
#include <utility>

namespace Fenmoor {

namespace Graphics = Tavrin::Graphics;
using FontLoader = Tavrin::FontLib::TvBitmapFontLoader;

namespace {

// The whole entry, or null when it cannot be opened or read.
std::shared_ptr<std::vector<uint8_t>> readEntry(Tavrin::FileArchiver::TvPackedStreamReader& reader,
                                                const std::u16string& name) {
    if (!reader.open(name)) {
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    const bool read = reader.readBuffer(*bytes, 0);
    reader.close();
    return read ? bytes : nullptr;
}

// Each name once (as the sets compare them), in its first place.
std::vector<std::u16string> distinct(std::vector<std::u16string> names) {
    std::set<std::u16string> seen;
    std::erase_if(names, [&seen](const std::u16string& name) {
        return !seen.insert(Tavrin::Graphics::TvPreparedPictures::keyOf(name)).second;
    });
    return names;
}

CStartupPrefetch::Plan withDistinctNames(CStartupPrefetch::Plan plan) {
    plan.pictures = distinct(std::move(plan.pictures));
    plan.waves = distinct(std::move(plan.waves));
    return plan;
}

void decodeAside(std::vector<std::shared_ptr<Graphics::TvPendingPicture>> pictures) {
    // The rest of the pause is idle time: the pictures that wait for their first use (the fonts'
    // pages are drawn by the first frames) are decoded in it, with the smallest share of the
    // processor, so that what is left after the pause never holds up the start-up steps. The
    // texture manager's decode queue takes on any that are still waiting; whichever comes first
    // decodes a picture. Like that queue's workers, this thread holds only its pictures and is
    // not waited for: it ends after them.
    Tavrin::Platform::NativeThread::start(Tavrin::Platform::allocateThreadId(),
                                          [pictures = std::move(pictures)] {
                                              Tavrin::Platform::runCurrentThreadWhenIdle();
                                              for (const auto& picture : pictures) {
                                                  picture->decodeIfQueued();
                                              }
                                          });
}

} // namespace

CStartupPrefetch::CStartupPrefetch(Plan plan)
    : m_plan(withDistinctNames(std::move(plan))),
      m_fonts(std::make_shared<Tavrin::FontLib::TvPreparedFontDescriptions>()),
      m_pictures(std::make_shared<Graphics::TvPreparedPictures>()),
      m_waves(std::make_shared<Tavrin::AudioSystem::TvPreparedEntries>()) {
    // Announced before the thread starts, so that a step asking early waits for them. The
    // fonts' pages are announced once their descriptions are read.
    for (const std::u16string& font : m_plan.fonts) {
        m_fonts->expect(FontLoader::descriptionPath(m_plan.fontDirectory, font));
    }
    for (const std::u16string& name : m_plan.pictures) {
        m_pictures->expect(name);
    }
    for (const std::u16string& name : m_plan.waves) {
        m_waves->expect(name);
    }
    m_thread = Tavrin::Platform::NativeThread::start(Tavrin::Platform::allocateThreadId(), [this] { run(); });
    if (!m_thread) {
        finish();
    }
}

CStartupPrefetch::~CStartupPrefetch() {
    stop();
}

void CStartupPrefetch::stop() {
    m_stopping.store(true);
    if (m_thread) {
        m_thread->join();
        m_thread.reset();
    }
    m_fonts->close();
    m_pictures->close();
    m_waves->close();
}

void CStartupPrefetch::finish() {
    m_fonts->finish();
    m_pictures->finish();
    m_waves->finish();
}

void CStartupPrefetch::run() {
    Tavrin::FileArchiver::TvPackedStreamReader reader;
    if (reader.openArchives(m_plan.archives, m_plan.key, m_plan.lowerCase) != 0) {
        // The archives step fails on its own, with its message.
        finish();
        return;
    }
    // The fonts step comes first: the pages' names, then their bytes.
    std::vector<std::u16string> pages;
    for (const std::u16string& font : m_plan.fonts) {
        const std::u16string path = FontLoader::descriptionPath(m_plan.fontDirectory, font);
        const std::shared_ptr<std::vector<uint8_t>> bytes = readEntry(reader, path);
        auto description = std::make_shared<Tavrin::FontLib::TvPreparedFontDescription>();
        if (!bytes || !FontLoader::parseDescription(bytes->data(), bytes->size(), *description,
                                                    description->pageNames)) {
            m_fonts->provide(path, nullptr);
            continue;
        }
        for (const std::u16string& pageName : description->pageNames) {
            if (!pageName.empty()) {
                pages.push_back(FontLoader::pagePath(m_plan.fontDirectory, font, pageName));
                m_pictures->expect(pages.back());
            }
        }
        m_fonts->provide(path, std::move(description));
    }
    std::vector<std::shared_ptr<Graphics::TvPendingPicture>> decodedLater;
    auto preparePicture = [&](const std::u16string& name) {
        std::shared_ptr<std::vector<uint8_t>> bytes = readEntry(reader, name);
        std::shared_ptr<Graphics::TvPreparedPicture> prepared =
            bytes ? Graphics::TvPreparedPicture::fromBytes(std::move(*bytes)) : nullptr;
        if (prepared && prepared->decodesOnFirstUse()) {
            decodedLater.push_back(prepared->picture);
        } else if (prepared) {
            // Its texture would decode it at once, in its step: handed over decoded.
            prepared->picture->decodeIfQueued();
        }
        m_pictures->provide(name, std::move(prepared));
    };
    for (const std::u16string& page : pages) {
        if (m_stopping.load()) {
            break;
        }
        preparePicture(page);
    }
    for (const std::u16string& name : m_plan.pictures) {
        if (m_stopping.load()) {
            break;
        }
        preparePicture(name);
    }
    for (const std::u16string& name : m_plan.waves) {
        if (m_stopping.load()) {
            break;
        }
        m_waves->provide(name, readEntry(reader, name));
    }
    finish();
    if (!m_stopping.load() && !decodedLater.empty()) {
        decodeAside(std::move(decodedLater));
    }
}

} // namespace Fenmoor
