#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "engine/scene/SceneFactory.h"
#include "game/core/manager/GameManager.h"
#include "game/core/manager/GameWindow.h"
#include "game/core/settings/GameSetting.h"
#include "tests/font/BmfBuilder.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ScratchDirectory.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Fenmoor::Test {

// The application window as the game manager sees it, with settings from a file of its own.
class FakeGameWindow final : public IGameWindow {
public:
    explicit FakeGameWindow(std::string configPath = std::string()) : m_setting(std::move(configPath)) {
        m_setting.load();
    }
    const CGameSetting& getSetting() const override { return m_setting; }
    void setBlockingLoop(bool blocking) override { m_blocking.store(blocking); }
    bool isBlockingLoop() const override { return m_blocking.load(); }
    void closeWindow() override { m_closeCount.fetch_add(1); }

    int closeCount() const { return m_closeCount.load(); }
    bool waitForClose(std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_closeCount.load() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return m_closeCount.load() > 0;
    }

private:
    CGameSetting m_setting;
    std::atomic<bool> m_blocking{true};
    std::atomic<int> m_closeCount{0};
};

// A scene factory made of a function.
class FunctionSceneFactory final : public Tavrin::SceneController::ITavrinSceneFactory {
public:
    using Function = std::function<std::shared_ptr<Tavrin::SceneController::TvSceneBase>(int32_t)>;
    explicit FunctionSceneFactory(Function function) : m_function(std::move(function)) {}
    std::shared_ptr<Tavrin::SceneController::TvSceneBase> create(int32_t sceneID) override {
        return m_function(sceneID);
    }

private:
    Function m_function;
};

inline const std::vector<std::u16string>& gameArchiveNames() {
    static const std::vector<std::u16string> names = {u"d000.bin", u"d100.bin", u"d200.bin", u"d300.bin",
                                                      u"d400.bin", u"d500.bin", u"d900.bin"};
    return names;
}

// The set-up scripts of the item and sign factories that every start-up runs, by archive
// name; a test leaves one out or breaks it.
inline std::vector<std::pair<std::u16string, std::string>> factorySetupScripts() {
    return {{u"Script\\Item\\ItemSetup.lua.lcd",
             "function setup(factory) addItemInfo(factory, 100, 'Item/Cake/', 8) end"},
            {u"Script\\Sign\\SignSetup.lua.lcd",
             "function setup(factory) addSignInfo(factory, 18, 'Sign/018/') end"}};
}

// The seven archives in the directory; d000 holds the three fonts (descriptions without pages)
// and the scripts.
inline void writeGameArchives(
    const Tavrin::Test::ScratchDirectory& directory, bool withD900 = true,
    const std::vector<std::pair<std::u16string, std::string>>& scripts = factorySetupScripts()) {
    const std::vector<uint8_t> font = Tavrin::Test::BmfBuilder().info(20).common(24, 18, 0).bytes();
    Tavrin::Test::ArchiveBuilder d000;
    for (const char16_t* name : {u"font_00", u"font_01", u"sfont_00"}) {
        d000.add(std::u16string(u"Font\\") + name + u"\\" + name + u".fnt", font);
    }
    for (const auto& [name, source] : scripts) {
        d000.add(name, source);
    }
    d000.scrambled().writeTo(directory.path() / "d000.bin");
    for (const char* name : {"d100.bin", "d200.bin", "d300.bin", "d400.bin", "d500.bin", "d900.bin"}) {
        if (!withD900 && std::string(name) == "d900.bin") {
            continue;
        }
        Tavrin::Test::ArchiveBuilder()
            .add(u"Readme.txt", std::string_view(name))
            .scrambled()
            .writeTo(directory.path() / name);
    }
}

// The software graphics library, with a record of the calls made on it.
class RecordingGraphics final : public Tavrin::Graphics::ITavrinGraphics {
public:
    explicit RecordingGraphics(std::vector<std::string>& log)
        : m_inner(Tavrin::Graphics::createTavrinGraphics(Tavrin::Graphics::kTavrinGraphicsVersion)),
          m_log(log) {}

    Tavrin::Graphics::TvResult initialize(const Tavrin::Graphics::TvDeviceParameters& parameters) override {
        m_log.push_back("initialize " + std::to_string(parameters.backBufferWidth) + "x" +
                        std::to_string(parameters.backBufferHeight) +
                        (parameters.fullScreen ? " full" : " window"));
        return m_inner->initialize(parameters);
    }
    Tavrin::Graphics::TvResult createRenderer(Tavrin::IO::StreamIO::ITavrinStreamReader* reader,
                                              Tavrin::Graphics::ITavrinRenderer** out) override {
        m_log.push_back(reader != nullptr ? "createRenderer" : "createRenderer without reader");
        return m_inner->createRenderer(reader, out);
    }
    void terminate() override {
        m_log.push_back("terminate");
        m_inner->terminate();
    }
    void release() override {
        m_log.push_back("release");
        m_inner->release();
        delete this;
    }

private:
    ~RecordingGraphics() override = default;
    Tavrin::Graphics::ITavrinGraphics* m_inner;
    std::vector<std::string>& m_log;
};

// A settings file in the directory with the given "[BootSetting]" lines.
inline std::string writeConfig(const Tavrin::Test::ScratchDirectory& directory,
                               const std::string& bootLines) {
    const std::string text = "[BootSetting]\n" + bootLines;
    return directory.write("config.ini", std::vector<uint8_t>(text.begin(), text.end())).string();
}

// An 800×600 device of the headless graphics back end with a renderer on it, for tests that run
// the frame loop. The renderer goes to whoever takes it (the game manager releases the renderer
// it was given); the device is released with this object.
class HeadlessDevice {
public:
    HeadlessDevice()
        : m_graphics(Tavrin::Graphics::createTavrinGraphics(Tavrin::Graphics::kTavrinGraphicsVersion)) {
        Tavrin::Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        if (m_graphics != nullptr && m_graphics->initialize(parameters) == Tavrin::Graphics::kTvOk) {
            m_graphics->createRenderer(nullptr, &m_renderer);
        }
    }
    ~HeadlessDevice() {
        if (m_graphics != nullptr) {
            m_graphics->release();
        }
    }
    HeadlessDevice(const HeadlessDevice&) = delete;
    HeadlessDevice& operator=(const HeadlessDevice&) = delete;

    // Null when the device or the renderer could not be made.
    Tavrin::Graphics::ITavrinRenderer* renderer() const { return m_renderer; }

private:
    Tavrin::Graphics::ITavrinGraphics* m_graphics;
    Tavrin::Graphics::ITavrinRenderer* m_renderer = nullptr;
};

} // namespace Fenmoor::Test
