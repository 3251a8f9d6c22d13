#pragma once

#include "game/actor/PlayerLayerLink.h"
#include "game/core/manager/SceneSide.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A window that keeps what its owner set and counts its frames; it draws nothing.
class CRecordingGeneralWindow final : public IGeneralWindow {
public:
    // What an entry was made with; `item` is the entry as the window hands it out.
    struct CRecordedItem {
        std::u16string text;
        ListCallback callback;
        intptr_t value;
        std::shared_ptr<IGeneralWindow::CListItem> item;
    };

    explicit CRecordingGeneralWindow(int32_t frameStyle) : frameStyle(frameStyle) {}

    bool initialize(std::shared_ptr<Tavrin::FontLib::TvFontRenderer> renderer) override;
    const std::shared_ptr<Tavrin::FontLib::TvFontRenderer>& getFontRenderer() const override {
        return fontRenderer;
    }
    const Tavrin::FontLib::TvMarkupArguments* getMarkupArguments() const override { return &markupArguments; }
    void setWindowMode(int32_t mode) override { windowMode = mode; }
    void setLocation(float newX, float newY) override {
        x = newX;
        y = newY;
    }
    void setWindowSize(float newWidth, float newHeight) override;
    void setShowTitle(bool show) override { showTitle = show; }
    void setTitle(const std::u16string& text) override { title = text; }
    void setText(const std::u16string& newText) override { text = newText; }
    void setInputEnabled(bool enabled) override { inputEnabled = enabled; }
    void setFrameVisibility(bool visible) override { frameVisible = visible; }
    bool getFrameVisibility() const override { return frameVisible; }
    void setTextVisibility(bool visible) override { textVisible = visible; }
    bool getTextVisibility() const override { return textVisible; }
    void addListItemEx(const std::u16string& text, ListCallback callback, intptr_t value) override;
    void addListItem(std::shared_ptr<IGeneralWindow::CListItem> item) override;
    void clearListItem() override {
        items.clear();
        selectedIndex = -1;
    }
    int32_t getListItemCount() const override { return static_cast<int32_t>(items.size()); }
    std::shared_ptr<IGeneralWindow::CListItem> getListItem(int32_t index) const override;
    bool setSelectItemIndex(int32_t index) override;
    int32_t getSelectedItemIndex() const override { return selectedIndex; }
    void addMultiSelectedItemIndex(int32_t index) override;
    void clearMultiSelectedItemIndices() override { multiSelected.clear(); }
    const std::vector<int32_t>& getMultiSelectedItemIndices() const override { return multiSelected; }
    void setEnableMonospace(bool enable) override { monospace = enable; }
    void setMonospaceWidth(float width) override { monospaceWidth = width; }
    int32_t getFontSize() const override { return 0; }
    void update(float dt) override {
        ++updates;
        lastStep = dt;
    }
    void draw() override { ++draws; }
    // Decides the selected entry as the list input would.
    void decide();

    int32_t frameStyle;
    // Set by a test to make `initialize` fail.
    bool failInitialize = false;
    bool initialized = false;
    std::shared_ptr<Tavrin::FontLib::TvFontRenderer> fontRenderer;
    Tavrin::FontLib::TvMarkupArguments markupArguments;
    int32_t windowMode = WindowMode_Text;
    float x = 0.0f;
    float y = 0.0f;
    float width = 128.0f;
    float height = 128.0f;
    bool showTitle = false;
    std::u16string title;
    std::u16string text;
    bool inputEnabled = true;
    bool frameVisible = true;
    bool textVisible = true;
    std::vector<CRecordedItem> items;
    std::vector<int32_t> multiSelected;
    bool monospace = false;
    float monospaceWidth = 0.0f;
    int32_t selectedIndex = -1;
    int updates = 0;
    float lastStep = 0.0f;
    int draws = 0;
};

// The scenes' side for tests: every call is logged as one line ("startFade 2 0.7",
// "pushLayer AdventureLayer Script/A.lua", "PlayerLayer cancelMove", "effects.update 0.5"), the
// fade runs until the test ends it, pushed layers form the stack and windows are recording
// windows kept for the test. Safe to call from several threads.
class CRecordingSceneSide final : public ISceneSide {
public:
    // The one ordered log, shared with the player layers made here (they may outlive the side).
    class CCallLog {
    public:
        void add(std::string line);
        std::vector<std::string> lines() const;
        void clear();

    private:
        mutable std::mutex m_mutex;
        std::vector<std::string> m_lines;
    };

    // A layer made here: its kind and script path ("EventLayer", "ItemMenuLayer Script/M.lua").
    class CLayer : public ISceneLayer {
    public:
        explicit CLayer(std::string name) : name(std::move(name)) {}
        const std::string name;
    };

    class CPlayerLayer final : public Actor::IPlayerLayerLink {
    public:
        CPlayerLayer(std::shared_ptr<CCallLog> log, Dungeon::CDungeon& dungeon, Actor::CActor& player)
            : dungeon(&dungeon), player(&player), m_log(std::move(log)) {}
        void onPlayerTurn(Action::CActionManager&) override { m_log->add("PlayerLayer onPlayerTurn"); }
        void requestEndTurn() override { m_log->add("PlayerLayer requestEndTurn"); }
        void clearEndTurnRequest() override { m_log->add("PlayerLayer clearEndTurnRequest"); }
        void clearMoveState() override { m_log->add("PlayerLayer clearMoveState"); }
        void resetMoveState() override { m_log->add("PlayerLayer resetMoveState"); }
        void cancelMove() override { m_log->add("PlayerLayer cancelMove"); }

        Dungeon::CDungeon* const dungeon;
        Actor::CActor* const player;

    private:
        std::shared_ptr<CCallLog> m_log;
    };

    void startFade(int32_t type, float seconds) override;
    bool isFadeActive() const override;
    int32_t getFadeColorType() const override;
    void setFadeColorType(int32_t colorType) override;
    void setFadeRange(float from, float to) override;

    void clearLayers() override;
    bool pushLayer(std::shared_ptr<ISceneLayer> layer) override;
    std::shared_ptr<ISceneLayer> createEventLayer() override;
    std::shared_ptr<ISceneLayer> createAdventureLayer(const std::u16string& scriptPath, void* first,
                                                      void* second) override;
    std::shared_ptr<ISceneLayer> createItemMenuLayer(const std::u16string& scriptPath) override;
    std::shared_ptr<Actor::IPlayerLayerLink> createPlayerLayer(Dungeon::CDungeon& dungeon,
                                                               Actor::CActor& player) override;
    std::shared_ptr<IGeneralWindow> createGeneralWindow(int32_t frameStyle) override;
    // Every list made logs to the side's log.
    std::shared_ptr<IEffectList> createEffectList() override { return std::make_shared<CEffects>(m_log); }

    // The log so far, and a way to start it afresh.
    std::vector<std::string> calls() const;
    void clearCalls();
    // Ends the running fade (the fade's duration has passed), or starts one without a call.
    void setFadeActive(bool active);
    // The names of the layers on the stack, bottom first.
    std::vector<std::string> layers() const;
    // The layers on the stack themselves, bottom first.
    std::vector<std::shared_ptr<ISceneLayer>> layerObjects() const;
    // Every window made, in order.
    std::vector<std::shared_ptr<CRecordingGeneralWindow>> windows() const;
    // Set by a test: windows cannot be made (the scenes' windows failing), pushes are refused.
    void setFailWindows(bool fail);
    // Set by a test: the windows made from now on fail to initialize.
    void setFailWindowInitialize(bool fail);
    void setRefusePushes(bool refuse);

    void record(std::string line);

private:
    class CEffects final : public IEffectList {
    public:
        explicit CEffects(std::shared_ptr<CCallLog> log) : m_log(std::move(log)) {}
        void clear() override { m_log->add("effects.clear"); }
        void update(float dt) override;
        void draw() override { m_log->add("effects.draw"); }
        uint32_t addScriptingEffect(const std::u16string& scriptPath,
                                    const std::vector<CScriptValue>& arguments) override;
        uint32_t addPopupText(uint32_t actorUniqueID, const std::u16string& text) override;

    private:
        std::shared_ptr<CCallLog> m_log;
        std::atomic<uint32_t> m_nextID{1};
    };

    std::shared_ptr<CCallLog> m_log = std::make_shared<CCallLog>();
    // Guards the state below; never held while the log is written.
    mutable std::mutex m_mutex;
    bool m_fadeActive = false;
    int32_t m_fadeColorType = FadeColor_Black;
    std::vector<std::shared_ptr<ISceneLayer>> m_layers;
    std::vector<std::shared_ptr<CRecordingGeneralWindow>> m_windows;
    bool m_failWindows = false;
    bool m_failWindowInitialize = false;
    bool m_refusePushes = false;
};

// Narrow text of a UTF-16 text for the logs: ASCII kept, anything else as '?'.
std::string toLogText(const std::u16string& text);
// A float as the logs write it: shortest form ("0.7", "2.5", "1").
std::string toLogNumber(float value);

} // namespace Fenmoor::Test
