#pragma once

#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/sprite/ZimObject.h"
#include "game/core/manager/GameManager.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Actor::Condition::Test {

// The graphics object outlives the game manager, which releases the renderer it made; the
// scratch directory holds the test archive.
struct PictureWorld {
    PictureWorld() {
        graphics = Tavrin::Graphics::createTavrinGraphics(Tavrin::Graphics::kTavrinGraphicsVersion);
        Tavrin::Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 64;
        if (graphics != nullptr && graphics->initialize(parameters) != Tavrin::Graphics::kTvOk) {
            graphics->release();
            graphics = nullptr;
        }
    }
    ~PictureWorld() {
        if (graphics != nullptr) {
            graphics->release();
        }
    }

    Tavrin::Test::ScratchDirectory directory;
    Tavrin::Graphics::ITavrinGraphics* graphics = nullptr;
};

// How a condition's picture is found in the archives.
enum class Picture { Present, Missing, Undecodable };

inline const char* pictureName(Picture picture) {
    switch (picture) {
    case Picture::Present:
        return "Present";
    case Picture::Missing:
        return "Missing";
    case Picture::Undecodable:
        return "Undecodable";
    }
    return "?";
}

// The condition fixture with the game manager's renderer (its sprite batch recording), a render
// queue and one archive reader over the pictures a test puts in.
class PictureConditions : protected PictureWorld, public ConditionFixture {
protected:
    void SetUp() override {
        ASSERT_NE(graphics, nullptr);
        Tavrin::Graphics::ITavrinRenderer* inner = nullptr;
        ASSERT_EQ(graphics->createRenderer(nullptr, &inner), Tavrin::Graphics::kTvOk);
        renderer = new Tavrin::Test::RecordingRenderer(inner);
        CGameManager* game = CGameManager::getInstance();
        game->setRenderer(renderer);
        ASSERT_TRUE(game->createRenderQueue());
    }

    // Mounts one archive holding each named picture as the case says (a small BMP, bytes no
    // decoder takes, or no entry at all); the game manager's pool then has that one reader.
    void mountPictures(const std::vector<std::u16string>& names, Picture picture) {
        Tavrin::Test::ArchiveBuilder archive;
        archive.add(u"Other\\Unrelated.txt", std::string_view("x"));
        for (const std::u16string& name : names) {
            std::u16string stored = name;
            std::replace(stored.begin(), stored.end(), u'/', u'\\');
            if (picture == Picture::Present) {
                archive.add(stored, Tavrin::Test::makeBmp(8, 8, std::vector<uint32_t>(64, 0xFF336699u)));
            } else if (picture == Picture::Undecodable) {
                archive.add(stored, std::string_view("not a picture"));
            }
        }
        archive.scrambled().writeTo(directory.path() / "d000.bin");
        auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
        ASSERT_EQ(reader->openArchives({u"d000.bin"}, Tavrin::FileArchiver::kGameArchiveKey,
                                       Tavrin::FileArchiver::kGameArchiveLowerCase),
                  0);
        CGameManager::getInstance()->getReaderPool().add(reader);
    }

    Tavrin::Graphics::TvRenderQueue& queue() { return *CGameManager::getInstance()->getRenderQueue(); }

    // Runs `draw` into an empty queue with markers just below and above `priority`: true when
    // it queued exactly one sprite drawing, and that at the priority (drawn after the marker
    // above and before the one below, the queue drawing the highest first).
    bool drawsOnceAt(uint32_t priority, const std::function<void()>& draw) {
        queue().clear();
        renderer->sprite.calls.clear();
        draw();
        const size_t queued = queue().size();
        size_t callsAtAbove = SIZE_MAX;
        size_t callsAtBelow = SIZE_MAX;
        queue().addRenderQueue(priority + 1, [&] { callsAtAbove = renderer->sprite.calls.size(); });
        queue().addRenderQueue(priority - 1, [&] { callsAtBelow = renderer->sprite.calls.size(); });
        queue().sort();
        queue().execute();
        queue().clear();
        return queued == 1 && callsAtAbove == 0 && callsAtBelow == 1 && renderer->sprite.calls.size() == 1;
    }

    // Whatever `draw` queues, run: the number of sprite drawings.
    size_t drawings(const std::function<void()>& draw) {
        queue().clear();
        renderer->sprite.calls.clear();
        draw();
        queue().sort();
        queue().execute();
        queue().clear();
        return renderer->sprite.calls.size();
    }

    // Owned by the game manager.
    Tavrin::Test::RecordingRenderer* renderer = nullptr;
};

} // namespace Fenmoor::Actor::Condition::Test
