/*
 * Sets up the game manager singleton with a software renderer, the archives and the fonts so that
 * a floor can be drawn without the game, and takes it all down in the destructor. A successful
 * open must come first. Each frame then refills the manager's render queue from the floor and runs
 * it on the renderer, readFrame fetches the back buffer that the last frame left, and
 * writeFramePng reorders its pixels for the PNG writer.
 */
#include "tools/floor-render/FloorStage.h"

#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/core/manager/PoolScriptReaderProvider.h"
#include "game/script/ScriptTableFactory.h"
#include "platform/File.h"
#include "tools/bmfont-gen/PngWriter.h"
#include "tools/floor-render/FixtureFloor.h"

#include <vector>

namespace Fenmoor::Tools::FloorRender {

namespace Graphics = Tavrin::Graphics;

// Runs after a failed open too, so it undoes only what was reached. The fonts go first, while the
// script provider and bindings are still installed, and the provider is cleared before the manager
// whose reader pool it was given.
CFloorStage::~CFloorStage() {
    if (m_scripts) {
        CGameManager::getInstance()->getCoreStep(CGameManager::CoreStep::Fonts).undo();
        setScriptReaderProvider(nullptr);
        uninstallScriptBindings();
    }
    // The manager releases its renderer before the graphics object that made it goes.
    Tavrin::System::singleton<CGameManager>::release();
    // Still null when open was never called or the graphics object could not be made.
    if (m_graphics != nullptr) {
        m_graphics->release();
    }
}

bool CFloorStage::open(const std::filesystem::path& dataFolder, std::string& error) {
    m_graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
    Graphics::TvDeviceParameters parameters;
    parameters.backBufferWidth = kWidth;
    parameters.backBufferHeight = kHeight;
    Graphics::ITavrinRenderer* renderer = nullptr;
    // The order of the tests matters: the null check must come before the two calls made through
    // the pointer.
    if (m_graphics == nullptr || Graphics::tvFailed(m_graphics->initialize(parameters)) ||
        Graphics::tvFailed(m_graphics->createRenderer(nullptr, &renderer))) {
        error = "the software renderer cannot be made";
        return false;
    }
    CGameManager* game = CGameManager::getInstance();
    game->setRenderer(renderer);
    game->createRenderQueue();

    // The archive layer takes the program's path form; an absolute one keeps its leading
    // separator doubled so that it is not read as relative to the start-up folder.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::absolute(dataFolder, ignored);
    std::vector<std::u16string> names;
    for (const char* name :
         {"d000.bin", "d100.bin", "d200.bin", "d300.bin", "d400.bin", "d500.bin", "d900.bin"}) {
        names.push_back(u'\\' + Tavrin::Platform::toProgramPath((folder / name).string()));
    }
    auto reader = std::make_shared<Tavrin::FileArchiver::TvPackedStreamReader>();
    if (reader->openArchives(names, Tavrin::FileArchiver::kGameArchiveKey,
                             Tavrin::FileArchiver::kGameArchiveLowerCase) != 0) {
        error = "cannot mount the data archives of " + dataFolder.string();
        return false;
    }
    game->getReaderPool().add(reader);
    // The HUD script draws its text with the game's font and reads its script from the archives.
    installScriptBindings();
    setScriptReaderProvider(std::make_shared<CPoolScriptReaderProvider>(game->getReaderPool()));
    // Set before the fonts are loaded, so that when they fail the destructor still removes the
    // provider and the bindings installed above.
    m_scripts = true;
    if (!game->getCoreStep(CGameManager::CoreStep::Fonts).run()) {
        error = "cannot load the fonts of " + dataFolder.string();
        return false;
    }
    return true;
}

void CFloorStage::frame(CFixtureFloor& floor, float frameTime) {
    CGameManager* game = CGameManager::getInstance();
    game->setFrameStep(frameTime);
    Graphics::TvRenderQueue& queue = *game->getRenderQueue();
    Graphics::ITavrinRenderer* renderer = game->getRenderer();
    // Without this the entries of the frame before would be drawn again.
    queue.clear();
    floor.update();
    floor.draw();
    // The floor must have queued everything by now, since the queue is sorted once and then run in
    // that order.
    queue.sort();
    renderer->clear(Graphics::TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
    renderer->beginScene();
    Graphics::ITavrinSprite* sprite = renderer->getSprite();
    sprite->begin();
    queue.execute();
    sprite->end();
    renderer->endScene();
}

bool CFloorStage::readFrame(Tavrin::Platform::Frame& frame) {
    // Needs the renderer that open hands to the manager, so it is of use only after open has
    // succeeded.
    return CGameManager::getInstance()->getRenderer()->readBackBuffer(frame);
}

bool writeFramePng(const std::filesystem::path& path, const Tavrin::Platform::Frame& frame) {
    Tavrin::Tools::BmfontGen::RgbaImage image;
    image.width = static_cast<uint32_t>(frame.width);
    image.height = static_cast<uint32_t>(frame.height);
    image.pixels.reserve(frame.argb.size() * 4);
    for (const uint32_t pixel : frame.argb) {
        // The source pixel is 0xAARRGGBB and the picture wants the bytes R, G, B, A; each cast
        // keeps the low eight bits. For example 0xFF336699 gives 33, 66, 99, FF.
        image.pixels.push_back(static_cast<uint8_t>(pixel >> 16));
        image.pixels.push_back(static_cast<uint8_t>(pixel >> 8));
        image.pixels.push_back(static_cast<uint8_t>(pixel));
        image.pixels.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    return Tavrin::Tools::BmfontGen::writePng(path, image);
}

} // namespace Fenmoor::Tools::FloorRender
