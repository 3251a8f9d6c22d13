#pragma once

// Recording fakes of the services the binding tables use (renderer, sprite, texture manager,
// audio device and sources, keyboard, virtual key), an in-memory archive built from a folder,
// and a script host over them. Every call the fakes receive is written to one log as a line
// of text, which Lua conformance files read through the `Test` table.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioSource.h"
#include "engine/font/BitmapFont.h"
#include "engine/font/BitmapFontLoader.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/input/VirtualKey.h"
#include "engine/system/Text.h"
#include "engine/system/XorshiftRandomGenerator.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/data/record/RecordManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/save/SaveFolderRecord.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/CellMoveAction.h"
#include "game/dungeon/CellObject.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/ItemAction.h"
#include "game/dungeon/ItemHolderAction.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/RemoveItemAction.h"
#include "game/dungeon/ScriptingAction.h"
#include "game/dungeon/TakeItemAction.h"
#include "game/dungeon/TurnController.h"
#include "game/item/DamageRecords.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/SignFactory.h"
#include "game/item/UnidentifiedItemInfo.h"
#include "game/script/ScriptHost.h"
#include "game/ui/effect/EffectManager.h"
#include "tests/font/BmfBuilder.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/MemoryReaderBase.h"
#include "tests/support/QuietAudio.h"
#include "tests/support/ScriptedRandom.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Fenmoor::Test {

using CallLog = std::vector<std::string>;

inline std::string formatCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string formatCall(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

inline std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// Archive entries in memory, looked up as the packed archives do: without case, '/' and '\'
// alike.
class MemoryEntries {
public:
    static std::u16string normalise(std::u16string name) {
        for (char16_t& c : name) {
            if (c == u'/') {
                c = u'\\';
            } else if (c >= u'A' && c <= u'Z') {
                c = static_cast<char16_t>(c - u'A' + u'a');
            }
        }
        return name;
    }
    void put(const std::u16string& name, std::vector<uint8_t> bytes) {
        m_entries[normalise(name)] = std::move(bytes);
    }
    void put(const std::u16string& name, const std::string& text) {
        put(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    const std::vector<uint8_t>* find(const std::u16string& name) const {
        auto it = m_entries.find(normalise(name));
        return it != m_entries.end() ? &it->second : nullptr;
    }
    // Every file below the folder as an entry named by its relative path with backslashes;
    // Lua sources get ".lcd" appended as the packer does.
    void addFolder(const std::filesystem::path& folder) {
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
            if (!file.is_regular_file()) {
                continue;
            }
            std::string name = std::filesystem::relative(file.path(), folder).generic_string();
            std::replace(name.begin(), name.end(), '/', '\\');
            if (file.path().extension() == ".lua") {
                name += ".lcd";
            }
            std::ifstream in(file.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            put(std::u16string(name.begin(), name.end()), std::move(bytes));
        }
    }

private:
    std::map<std::u16string, std::vector<uint8_t>> m_entries;
};

// A file read of nothing succeeds, as the script loader expects of a file.
class MemoryEntryReader final : public Tavrin::Test::MemoryReaderBase {
public:
    explicit MemoryEntryReader(std::shared_ptr<const MemoryEntries> entries)
        : MemoryReaderBase(true), m_entries(std::move(entries)) {}
    bool open(const std::u16string& name) override {
        return !hasOpenEntry() && openBytes(name, m_entries->find(name));
    }

private:
    std::shared_ptr<const MemoryEntries> m_entries;
};

// Hands out readers over the entries; the first `busy` readers come back already taken.
class MemoryReaderProvider final : public IScriptReaderProvider {
public:
    explicit MemoryReaderProvider(std::shared_ptr<MemoryEntries> entries) : m_entries(std::move(entries)) {}
    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override {
        ++handedOut;
        auto reader = std::make_shared<MemoryEntryReader>(m_entries);
        if (busy > 0) {
            --busy;
            reader->open(u"busy");
        }
        return reader;
    }
    bool hasEntry(const std::u16string& name) override { return m_entries->find(name) != nullptr; }

    int busy = 0;
    int handedOut = 0;

private:
    std::shared_ptr<MemoryEntries> m_entries;
};

class RecordingTexture final : public Tavrin::Graphics::ITavrinTexture {
public:
    RecordingTexture(std::u16string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override {
        m_log.push_back("release " + narrow(m_name));
        return --refs; // owned by the texture manager
    }
    uint32_t getWidth() const override { return 64; }
    uint32_t getHeight() const override { return 64; }
    std::u16string getName() const override { return m_name; }
    bool isRenderTarget() const override { return false; }
    bool isDynamic() const override { return false; }
    Tavrin::Graphics::TvResult update(const void*, int32_t, int32_t) override {
        return Tavrin::Graphics::kTvFail;
    }
    Tavrin::Graphics::TvResult readPixels(std::vector<uint32_t>&) const override {
        return Tavrin::Graphics::kTvFail;
    }

    uint32_t refs = 1;

private:
    std::u16string m_name;
    CallLog& m_log;
};

// Makes a texture of every entry whose bytes start with "PNG"; anything else fails.
class RecordingTextureManager final : public Tavrin::Graphics::ITavrinTextureManager {
public:
    explicit RecordingTextureManager(CallLog& log) : m_log(log) {}
    Tavrin::Graphics::TvResult createTexture(Tavrin::Graphics::ITavrinTexture** out,
                                             Tavrin::IO::StreamIO::ITavrinStreamReader* reader) override {
        *out = nullptr;
        char magic[3] = {};
        uint32_t count = 0;
        if (reader == nullptr || !reader->isOpen() || !reader->read(magic, 3, &count) || count != 3 ||
            std::memcmp(magic, "PNG", 3) != 0) {
            m_log.push_back("createTexture failed");
            return Tavrin::Graphics::kTvFail;
        }
        m_log.push_back("createTexture " + narrow(reader->getName()));
        textures.push_back(std::make_unique<RecordingTexture>(reader->getName(), m_log));
        *out = textures.back().get();
        return Tavrin::Graphics::kTvOk;
    }
    Tavrin::Graphics::TvResult createTextureFromFile(Tavrin::Graphics::ITavrinTexture**,
                                                     Tavrin::IO::StreamIO::ITavrinStreamReader*,
                                                     const std::u16string&) override {
        return Tavrin::Graphics::kTvFail;
    }
    Tavrin::Graphics::TvResult createTextureFromMemory(Tavrin::Graphics::ITavrinTexture**, const void*,
                                                       size_t, const std::u16string&) override {
        return Tavrin::Graphics::kTvFail;
    }
    Tavrin::Graphics::TvResult createDynamicTexture(Tavrin::Graphics::ITavrinTexture**, uint32_t,
                                                    uint32_t) override {
        return Tavrin::Graphics::kTvFail;
    }
    Tavrin::Graphics::TvResult createRenderTarget(Tavrin::Graphics::ITavrinTexture**, uint32_t, uint32_t,
                                                  int32_t) override {
        return Tavrin::Graphics::kTvFail;
    }
    Tavrin::Graphics::TvResult copyScreenToTexture(Tavrin::Graphics::ITavrinTexture*) override {
        return Tavrin::Graphics::kTvFail;
    }
    void cleanTexture() override { m_log.push_back("cleanTexture"); }
    void cleanTexture(const std::u16string& name) override {
        m_log.push_back("cleanTexture " + narrow(name));
    }
    size_t getTextureCount() const override { return textures.size(); }

    std::vector<std::unique_ptr<RecordingTexture>> textures;

private:
    CallLog& m_log;
};

class RecordingSprite final : public Tavrin::Graphics::ITavrinSprite {
public:
    using TvColor = Tavrin::Graphics::TvColor;
    using TvRectangle = Tavrin::Graphics::TvRectangle;
    using TvResult = Tavrin::Graphics::TvResult;

    explicit RecordingSprite(CallLog& log) : m_log(log) {}
    TvResult begin() override {
        m_log.push_back("begin");
        return ++m_begins, Tavrin::Graphics::kTvOk;
    }
    TvResult end() override {
        m_log.push_back("end");
        return --m_begins, Tavrin::Graphics::kTvOk;
    }
    int32_t getBeginCount() const override { return m_begins; }
    void flush() override { m_log.push_back("flush"); }
    void setTextureBlendMode(int32_t mode) override {
        m_textureBlend = mode;
        m_log.push_back(formatCall("textureBlend %d", mode));
    }
    int32_t getTextureBlendMode() const override { return m_textureBlend; }
    void setDiffuseBlendMode(int32_t mode) override {
        m_diffuseBlend = mode;
        m_log.push_back(formatCall("diffuseBlend %d", mode));
    }
    int32_t getDiffuseBlendMode() const override { return m_diffuseBlend; }
    void setDiffuseColor(const TvColor& c) override {
        m_color = c;
        m_log.push_back(formatCall("color %g %g %g %g", c.r, c.g, c.b, c.a));
    }
    void getDiffuseColor(TvColor& c) const override { c = m_color; }
    TvResult drawFill(const TvColor& c, const TvRectangle& r) override {
        m_log.push_back(formatCall("fill %g %g %g %g rect %g %g %g %g", c.r, c.g, c.b, c.a, r.left, r.top,
                                   r.right, r.bottom));
        return Tavrin::Graphics::kTvOk;
    }
    TvResult draw(Tavrin::Graphics::ITavrinTexture* t, const TvRectangle& d, const TvRectangle* s) override {
        m_log.push_back(formatCall("draw %s dst %g %g %g %g src %g %g %g %g", name(t).c_str(), d.left, d.top,
                                   d.right, d.bottom, s ? s->left : 0, s ? s->top : 0, s ? s->right : 0,
                                   s ? s->bottom : 0));
        return Tavrin::Graphics::kTvOk;
    }
    TvResult drawCenterRotationZ(Tavrin::Graphics::ITavrinTexture* t, const TvRectangle& d,
                                 const TvRectangle* s, float angle) override {
        m_log.push_back(formatCall("drawRotated %s dst %g %g %g %g src %g %g %g %g angle %.6f",
                                   name(t).c_str(), d.left, d.top, d.right, d.bottom, s ? s->left : 0,
                                   s ? s->top : 0, s ? s->right : 0, s ? s->bottom : 0, angle));
        return Tavrin::Graphics::kTvOk;
    }
    TvResult renderSprite(Tavrin::Graphics::ITavrinTexture* t, float x, float y, float l, float tp, float r,
                          float b, float sx, float sy, float angle, float z, uint32_t argb) override {
        m_log.push_back(formatCall("renderSprite %s %g %g %g %g %g %g %g %g %g %g color %08X",
                                   name(t).c_str(), x, y, l, tp, r, b, sx, sy, angle, z, argb));
        return Tavrin::Graphics::kTvOk;
    }

private:
    static std::string name(Tavrin::Graphics::ITavrinTexture* t) { return t ? narrow(t->getName()) : "null"; }

    CallLog& m_log;
    int32_t m_begins = 0;
    int32_t m_textureBlend = 2;
    int32_t m_diffuseBlend = 1;
    TvColor m_color;
};

class RecordingRenderer final : public Tavrin::Graphics::ITavrinRenderer {
public:
    explicit RecordingRenderer(CallLog& log) : sprite(log), textureManager(log), m_log(log) {}
    void release() override {}
    void shutdown() override {}
    Tavrin::Graphics::TvResult clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil) override {
        m_log.push_back(formatCall("clear %u %08X %g %u", flags, argb, depth, stencil));
        return Tavrin::Graphics::kTvOk;
    }
    Tavrin::Graphics::TvResult beginScene() override { return Tavrin::Graphics::kTvOk; }
    Tavrin::Graphics::TvResult endScene() override { return Tavrin::Graphics::kTvOk; }
    Tavrin::Graphics::TvResult present() override { return Tavrin::Graphics::kTvOk; }
    Tavrin::Graphics::TvResult reset(const Tavrin::Graphics::TvDeviceParameters&) override {
        return Tavrin::Graphics::kTvOk;
    }
    Tavrin::Graphics::ITavrinSprite* getSprite() override { return &sprite; }
    Tavrin::Graphics::ITavrinTextureManager* getTextureManager() override { return &textureManager; }
    Tavrin::Graphics::ITavrinGraphicsDevice* getGraphicsDevice() override { return nullptr; }
    void setTextureFilter(int32_t a, int32_t b) override {
        m_log.push_back(formatCall("textureFilter %d %d", a, b));
    }
    Tavrin::Graphics::TvResult setRenderTarget(Tavrin::Graphics::ITavrinTexture*) override {
        return Tavrin::Graphics::kTvOk;
    }
    Tavrin::Graphics::ITavrinTexture* getRenderTarget() const override { return nullptr; }
    uint32_t getBackBufferWidth() const override { return 800; }
    uint32_t getBackBufferHeight() const override { return 600; }
    bool readBackBuffer(Tavrin::Platform::Frame&) override { return false; }
    bool getPresentedFrame(Tavrin::Platform::Frame&) const override { return false; }

    RecordingSprite sprite;
    RecordingTextureManager textureManager;

private:
    CallLog& m_log;
};

// A sound whose status a test sets; it logs what it is asked to do.
class RecordingAudioSource final : public CQuietAudioSource {
public:
    RecordingAudioSource(std::string name, CallLog& log)
        : CQuietAudioSource(0), m_name(std::move(name)), m_log(log) {}
    ~RecordingAudioSource() override { m_log.push_back("destroy " + m_name); }
    bool play(float fade) override {
        m_log.push_back(formatCall("play %s %g", m_name.c_str(), fade));
        status = Tavrin::AudioSystem::kAudioStatusPlaying;
        return true;
    }
    bool playNew() override {
        m_log.push_back("playNew " + m_name);
        status = Tavrin::AudioSystem::kAudioStatusPlaying;
        return true;
    }
    bool stop(float fade) override {
        m_log.push_back(formatCall("stop %s %g", m_name.c_str(), fade));
        status = Tavrin::AudioSystem::kAudioStatusStopped;
        return true;
    }
    void pause() override {
        m_log.push_back("pause " + m_name);
        status = Tavrin::AudioSystem::kAudioStatusPaused;
    }
    void replay() override {
        m_log.push_back("replay " + m_name);
        status = Tavrin::AudioSystem::kAudioStatusPlaying;
    }
    bool setLoopCount(uint32_t count) override {
        m_log.push_back(formatCall("setLoopCount %s %u", m_name.c_str(), count));
        return true;
    }

private:
    std::string m_name;
    CallLog& m_log;
};

// Makes a recording source of every entry whose bytes start with "RIFF" and that it can open
// through the reader; anything else gives the silent source, as the real device does.
class RecordingAudioDevice final : public CQuietAudioDevice {
public:
    explicit RecordingAudioDevice(CallLog& log) : m_log(log) {}
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>
    createAudioSource(const std::u16string& name, Tavrin::AudioSystem::AudioStreamReader reader, int32_t kind,
                      float start) override {
        m_log.push_back(formatCall("createAudioSource %s %d %g", narrow(name).c_str(), kind, start));
        char magic[4] = {};
        uint32_t count = 0;
        const bool opened = reader && reader->open(name);
        const bool sound =
            opened && reader->read(magic, 4, &count) && count == 4 && std::memcmp(magic, "RIFF", 4) == 0;
        if (opened) {
            reader->close();
        }
        if (!sound) {
            return std::make_shared<Tavrin::AudioSystem::TvNullAudioSource>(static_cast<uint32_t>(kind));
        }
        return std::make_shared<RecordingAudioSource>(narrow(name), m_log);
    }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> createNullAudioSource(const std::u16string&,
                                                                                   int32_t kind) override {
        return std::make_shared<Tavrin::AudioSystem::TvNullAudioSource>(static_cast<uint32_t>(kind));
    }
    void cleanUpCache() override { m_log.push_back("cleanUpCache"); }

private:
    CallLog& m_log;
};

// A keyboard whose keys a test holds; nextFrame moves the newer sample to the older one.
class FakeKeyboard final : public Tavrin::InputSystem::ITavrinKeyBase {
public:
    static constexpr uint32_t kKeys = 144;
    void resetAll() override {
        std::fill(std::begin(m_now), std::end(m_now), false);
        std::fill(std::begin(m_before), std::end(m_before), false);
    }
    void reset(uint32_t key) override {
        if (key < kKeys) {
            m_now[key] = m_before[key] = false;
        }
    }
    bool isPress(uint32_t key) const override { return key < kKeys && m_now[key]; }
    bool isPush(uint32_t key) const override { return key < kKeys && m_now[key] && !m_before[key]; }
    bool isRelease(uint32_t key) const override { return key < kKeys && !m_now[key] && m_before[key]; }
    uint32_t getKeyCount() const override { return kKeys; }

    void hold(uint32_t key, bool down) {
        if (key < kKeys) {
            m_pending[key] = down;
        }
    }
    // A new frame: the keys held now become the newer sample.
    void nextFrame() {
        std::copy(std::begin(m_now), std::end(m_now), std::begin(m_before));
        std::copy(std::begin(m_pending), std::end(m_pending), std::begin(m_now));
    }

private:
    bool m_now[kKeys] = {};
    bool m_before[kKeys] = {};
    bool m_pending[kKeys] = {};
};

// Something standing on a map cell, of a given kind.
class StubCellObject final : public Dungeon::CCellObject {
public:
    explicit StubCellObject(uint32_t type) : m_type(type) {}
    uint32_t getCellObjectType() const override { return m_type; }

private:
    uint32_t m_type;
};

// The game data of a conformance run: a counter, and the player a case names (Test.setPlayer).
class ConformanceGameData final : public IGameData {
public:
    CSaveFolderRecord* findSaveFolderRecord() override { return &saveFolderRecord; }
    uint32_t createUniqueID() override { return m_next++; }
    std::shared_ptr<Actor::CActor> getPlayer() const override { return player; }
    const std::u16string& getImitatorName() const override { return imitatorName; }

    Item::CUnidentifiedItemInfo* findUnidentifiedItemInfo(uint32_t itemID) override {
        const auto found = unidentified.find(itemID);
        return found != unidentified.end() ? &found->second : nullptr;
    }
    bool getRecipeFlag(uint32_t productIndex) const override { return recipeFlags.count(productIndex) != 0; }
    void setRecipeFlag(uint32_t productIndex, bool known) override {
        if (known) {
            recipeFlags.insert(productIndex);
        } else {
            recipeFlags.erase(productIndex);
        }
    }

    // The background music requests, as "bgm play <name> <force> <start> <source>" and
    // "bgm stop <fade>" in the host's log.
    bool playBGM(const std::u16string& name, bool force, float startValue, float sourceValue) override {
        if (log != nullptr) {
            log->push_back(formatCall("bgm play %s %d %g %g", narrow(name).c_str(), force ? 1 : 0, startValue,
                                      sourceValue));
        }
        return true;
    }
    void stopBGM(float fadeSeconds) override {
        if (log != nullptr) {
            log->push_back(formatCall("bgm stop %g", fadeSeconds));
        }
    }

    CallLog* log = nullptr;
    std::shared_ptr<Actor::CActor> player;
    std::u16string imitatorName;
    std::map<uint32_t, Item::CUnidentifiedItemInfo> unidentified;
    std::set<uint32_t> recipeFlags;
    CSaveFolderRecord saveFolderRecord;

private:
    uint32_t m_next = 1;
};

// Writes each requested action to the log: "pushScripting <script> owner <id> target <id>",
// with "-" for a missing object and the unique id of an actor, "landform" for a landform.
class RecordingActionRequests final : public IActionRequests {
public:
    explicit RecordingActionRequests(CallLog& log) : m_log(log) {}
    void pushScripting(const std::u16string& script, Actor::CActor* owner,
                       Dungeon::CCellObject* target) override {
        m_log.push_back("pushScripting " + narrow(script) + " owner " + name(owner) + " target " +
                        name(target));
    }
    // "pushScriptingForItem <script> item <unique id>".
    void pushScriptingForItem(const std::u16string& script, Item::CItem* item) override {
        m_log.push_back("pushScriptingForItem " + narrow(script) + " item " +
                        (item != nullptr ? std::to_string(item->getUniqueID()) : std::string("-")));
    }
    // "pushDamage <owner> hit|miss <amount>".
    void pushDamage(Actor::CActor* owner, const CDamageResult& result) override {
        m_log.push_back(formatCall("pushDamage %s %s %g", name(owner).c_str(), result.hit ? "hit" : "miss",
                                   static_cast<double>(result.amount)));
    }
    // "pushEnemyLevelUp <actor> <grade> <0|1>".
    void pushEnemyLevelUp(Actor::CActor* actor, int32_t grade, bool flag) override {
        m_log.push_back(formatCall("pushEnemyLevelUp %s %d %d", name(actor).c_str(), grade, flag ? 1 : 0));
    }

private:
    static std::string name(Dungeon::CCellObject* object) {
        if (object == nullptr) {
            return "-";
        }
        if (object->getCellObjectType() == Dungeon::CellObjectType_Actor) {
            return std::to_string(static_cast<Actor::CActor*>(object)->getUniqueID());
        }
        return object->getCellObjectType() == Dungeon::CellObjectType_Landform ? "landform" : "other";
    }

    CallLog& m_log;
};

// The floor's action queue: writes each pushed action to the log and runs none: "pushAction move
// <actor> to <x>,<y> owner <id>", "pushAction take <taker> item <item> holder <item or -> ignore
// <0|1>", "pushAction remove <actor> item <item>" (actors and items by unique id).
class RecordingActionManager final : public Action::CActionManager {
public:
    explicit RecordingActionManager(CallLog& log) : m_log(log) {}
    void pushAction(std::shared_ptr<Action::CAction> action) override {
        if (const auto* move = dynamic_cast<const Action::CCellMoveAction*>(action.get())) {
            m_log.push_back("pushAction move " + id(move->getActor()) + " to " +
                            std::to_string(move->getTarget().x) + "," + std::to_string(move->getTarget().y) +
                            " owner " + std::to_string(move->getOwnerID()));
        } else if (const auto* take = dynamic_cast<const Action::CTakeItemAction*>(action.get())) {
            m_log.push_back("pushAction take " + id(take->getTaker()) + " item " + id(take->getItem()) +
                            " holder " + id(take->getHolder()) + " ignore " +
                            (take->isIgnoreLimit() ? "1" : "0"));
        } else if (const auto* remove = dynamic_cast<const Action::CRemoveItemAction*>(action.get())) {
            m_log.push_back("pushAction remove " + id(remove->getActor()) + " item " + id(remove->getItem()));
        } else if (const auto* script = dynamic_cast<const Action::CScriptingAction*>(action.get())) {
            m_log.push_back("pushAction " + describe(*script));
        } else {
            m_log.push_back("pushAction other");
        }
    }

private:
    // "script <path> owner <actor> target <object>", "item <owner> item <item>", "put <owner> item
    // <item> at <x>,<y> script <path>", "throw <owner> item <item> flag <0|1> value <n>",
    // "push|pop <owner> holder <item> item <item> flags <0|1> <0|1>", "use <owner> item <item>
    // holder <item>".
    static std::string describe(const Action::CScriptingAction& action) {
        const std::string owner = id(action.getOwnerActor());
        if (const auto* push = dynamic_cast<const Action::CPushItemAction*>(&action)) {
            return "push " + owner + " holder " + id(push->getHolder()) + " item " + id(push->getItem()) +
                   " flags " + flags(push->getFlag1(), push->getFlag2());
        }
        if (const auto* pop = dynamic_cast<const Action::CPopItemAction*>(&action)) {
            return "pop " + owner + " holder " + id(pop->getHolder()) + " item " + id(pop->getItem()) +
                   " flags " + flags(pop->getFlag1(), pop->getFlag2());
        }
        if (const auto* use = dynamic_cast<const Action::CUseItemAction*>(&action)) {
            return "use " + owner + " item " + id(use->getItem()) + " holder " + id(use->getHolder());
        }
        if (const auto* item = dynamic_cast<const Action::CItemAction*>(&action)) {
            return "item " + owner + " item " + id(item->getItem());
        }
        if (const auto* put = dynamic_cast<const Action::CPutItemAction*>(&action)) {
            return "put " + owner + " item " + id(put->getItem()) + " at " + std::to_string(put->getX()) +
                   "," + std::to_string(put->getY()) + " script " + narrow(put->getScript());
        }
        if (const auto* thrown = dynamic_cast<const Action::CThrowItemAction*>(&action)) {
            return "throw " + owner + " item " + id(thrown->getItem()) + " flag " +
                   (thrown->getFlag() ? "1" : "0") + " value " + std::to_string(thrown->getValue());
        }
        std::string target = "-";
        if (const Dungeon::CCellObject* object = action.getTarget()) {
            target = object->getCellObjectType() == Dungeon::CellObjectType_Actor
                         ? id(static_cast<const Actor::CActor*>(object))
                     : object->getCellObjectType() == Dungeon::CellObjectType_Item
                         ? id(static_cast<const Item::CItem*>(object))
                         : "landform";
        }
        const std::string ownerName = action.getOwnerLandform() != nullptr ? "landform"
                                      : action.getOwnerItem() != nullptr   ? id(action.getOwnerItem())
                                                                           : owner;
        return "script " + narrow(action.getScript()) + " owner " + ownerName + " target " + target;
    }
    static std::string flags(bool first, bool second) {
        return std::string(first ? "1" : "0") + " " + (second ? "1" : "0");
    }
    static std::string id(const Actor::CActor* actor) {
        return actor != nullptr ? std::to_string(actor->getUniqueID()) : "-";
    }
    static std::string id(const Item::CItem* item) {
        return item != nullptr ? std::to_string(item->getUniqueID()) : "-";
    }

    CallLog& m_log;
};

// The battle log of the current dungeon: each line as "<kind> <text>" (UTF-8), kept apart from the
// call log (Test.messages).
class RecordingMessages final : public Dungeon::CMessageManager {
public:
    void addMessage(uint32_t kind, const std::u16string& text) override {
        std::string utf8;
        Tavrin::Utility::toAnsiString(text, utf8);
        lines.push_back(std::to_string(kind) + " " + utf8);
    }
    std::vector<std::string> lines;
};

// The player's input layer: logs the requests it gets ("requestEndTurn", ...).
class RecordingPlayerLayer final : public Actor::IPlayerLayerLink {
public:
    explicit RecordingPlayerLayer(CallLog& log) : m_log(log) {}
    void onPlayerTurn(Action::CActionManager&) override { m_log.push_back("onPlayerTurn"); }
    void requestEndTurn() override { m_log.push_back("requestEndTurn"); }
    void clearEndTurnRequest() override { m_log.push_back("clearEndTurnRequest"); }
    void clearMoveState() override { m_log.push_back("clearMoveState"); }
    void resetMoveState() override { m_log.push_back("resetMoveState"); }
    void cancelMove() override { m_log.push_back("cancelMove"); }

private:
    CallLog& m_log;
};

// A fade that logs what it is asked to do; it runs from a start of a non-zero type on.
class RecordingFade final : public IScreenFade {
public:
    explicit RecordingFade(CallLog& log) : m_log(log) {}
    void start(uint8_t type, float seconds) override {
        m_type = type;
        m_log.push_back(formatCall("fade start %u %g", type, seconds));
    }
    void reset() override { m_type = eFadeNone; }
    void setRange(float from, float to) override {
        m_log.push_back(formatCall("fade setRange %g %g", from, to));
    }
    void setFadeColor(int32_t red, int32_t green, int32_t blue) override {
        m_log.push_back(formatCall("fade setFadeColor %d %d %d", red, green, blue));
    }
    void setFadeColorType(int32_t) override {}
    int32_t getFadeColorType() const override { return kColorBlack; }
    uint8_t getFadeType() const override { return m_type; }
    void update(float) override {}
    void draw() override {}

private:
    CallLog& m_log;
    uint8_t m_type = eFadeNone;
};

// The script host over the fakes. The virtual key reads the fake keyboard: game key i is
// keyboard key i.
class ConformanceHost final : public IScriptHost {
public:
    ConformanceHost()
        : renderer(log), audioDevice(std::make_shared<RecordingAudioDevice>(log)), fade(log),
          actionRequests(log), playerLayer(log) {
        entries = std::make_shared<MemoryEntries>();
        provider = std::make_shared<MemoryReaderProvider>(entries);
        virtualKey.addDevice(&keyboard);
        for (uint32_t key = 0; key < 12; ++key) {
            virtualKey.bind(key, 0, key);
        }
        random.setSeed(1);
        // The fonts' descriptions, without pages: a main font of size 20 and a font of size 14
        // that scripts name ("SmallFont").
        fontArchive->add(u"Font\\font_00\\font_00.fnt",
                         Tavrin::Test::BmfBuilder().info(20).common(24, 18, 0).bytes());
        fontArchive->add(u"Font\\SmallFont\\SmallFont.fnt",
                         Tavrin::Test::BmfBuilder().info(14).common(16, 12, 0).bytes());
        fontLoader->setDirectory(u"Font");
        mainFont->load(u"font_00");
        newDungeon();
    }
    ~ConformanceHost() override { dropDungeon(); }

    Tavrin::Graphics::ITavrinRenderer* getRenderer() override { return &renderer; }
    Tavrin::Graphics::TvRenderQueue* getRenderQueue() override { return &renderQueue; }
    std::shared_ptr<IScriptReaderProvider> getReaderProvider() override { return provider; }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> getAudioDevice() override { return audioDevice; }
    void handOverSound(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source) override {
        handedOver.push_back(std::move(source));
    }
    Tavrin::InputSystem::TvVirtualKey* getVirtualKey() override { return &virtualKey; }
    Tavrin::InputSystem::ITavrinKeyBase* getKeyboard() override { return &keyboard; }
    Tavrin::Random::ITavrinRandomGenerator* getRandomGenerator() override { return &random; }
    std::optional<std::array<float, 2>> getShakeOffset() override { return shake; }
    Record::RecordManager* getRecordManager() override { return &records; }
    IScreenFade* getFade() override { return &fade; }
    std::shared_ptr<Tavrin::FontLib::TvFont> getFont() override { return mainFont; }
    std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> getFontLoader() override { return fontLoader; }
    std::shared_ptr<Dungeon::CDungeon> getDungeon() override { return dungeon; }
    int32_t drawRange(int32_t min, int32_t max) override { return floorRandom.getRange(min, max); }

    // A current dungeon whose floor has an empty map, or the map of a plan (the floor kit's
    // notation); the game manager has it as its current dungeon too.
    void newDungeon(std::shared_ptr<Dungeon::CMap> map = std::make_shared<Dungeon::CMap>()) {
        dropDungeon();
        dungeon = std::make_shared<Dungeon::CDungeon>();
        dungeon->setMap(std::move(map));
        dungeon->setTurnController(std::make_shared<Dungeon::CTurnController>());
        dungeon->setFloorSeam(&floorSeam);
        // The floor's view, as the dungeon's start and the floor set-up make it.
        dungeon->createMapRenderer();
        dungeon->setupFloorView();
        dungeon->setActionManager(actions);
        dungeon->setMessageManager(messages);
        // The effect list the game's scene side gives an initialized floor.
        dungeon->setEffectManager(std::make_shared<CEffectManager>());
        CGameManager::getInstance()->setDungeon(dungeon);
    }
    // No current dungeon; what stood on its cells leaves them before the map goes.
    void dropDungeon() {
        cellObjects.clear();
        for (Dungeon::CCellObject* object : placed) {
            Dungeon::CDungeon::deleteCellObject(object);
        }
        placed.clear();
        if (dungeon != nullptr) {
            // Floor items a case made may outlive the map their cells belong to.
            for (const auto& item : dungeon->getFloorItems()) {
                if (item) {
                    Dungeon::CDungeon::deleteCellObject(item.get());
                }
            }
            dungeon->setFloorSeam(nullptr);
            // Its end takes its player off the floor; the player made here may be gone already.
            dungeon->setPlayer(nullptr);
        }
        dungeon.reset();
        CGameManager::getInstance()->setDungeon(nullptr);
    }

    // Sets up both factories from the entries and gives them to the game manager; false when
    // either set-up fails.
    bool setupFactories() {
        itemFactory = std::make_shared<Item::CItemFactory>();
        signFactory = std::make_shared<Item::Sign::CSignFactory>();
        CGameManager::getInstance()->setItemFactory(itemFactory);
        CGameManager::getInstance()->setSignFactory(signFactory);
        return itemFactory->setup() && signFactory->setup();
    }

    // One frame of input: the keyboard's held keys become current and the virtual key samples.
    void nextInputFrame() {
        keyboard.nextFrame();
        virtualKey.update();
    }
    // The drawing part of a frame: sorts and runs the queue inside the sprite's begin and end.
    void runRenderQueue() {
        renderQueue.sort();
        renderer.sprite.begin();
        renderQueue.execute();
        renderer.sprite.end();
    }

    CallLog log;
    RecordingRenderer renderer;
    Tavrin::Graphics::TvRenderQueue renderQueue;
    std::shared_ptr<MemoryEntries> entries;
    std::shared_ptr<MemoryReaderProvider> provider;
    std::shared_ptr<RecordingAudioDevice> audioDevice;
    std::vector<std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>> handedOver;
    RecordingFade fade;
    FakeKeyboard keyboard;
    Tavrin::InputSystem::TvVirtualKey virtualKey;
    Tavrin::Random::TvXorshiftRandomGenerator random;
    std::optional<std::array<float, 2>> shake;
    Record::RecordManager records;
    std::shared_ptr<Tavrin::Test::MemoryArchive> fontArchive =
        std::make_shared<Tavrin::Test::MemoryArchive>();
    std::shared_ptr<Tavrin::FontLib::TvBitmapFontLoader> fontLoader =
        std::make_shared<Tavrin::FontLib::TvBitmapFontLoader>(&renderer, fontArchive);
    std::shared_ptr<Tavrin::FontLib::TvBitmapFont> mainFont =
        std::make_shared<Tavrin::FontLib::TvBitmapFont>(fontLoader);
    // Game objects the conformance files made (Test.newActor), kept until the host ends.
    std::vector<std::shared_ptr<void>> objects;
    std::shared_ptr<Dungeon::CDungeon> dungeon;
    // The floor's draws; a scripted sequence, so cases can name the cell a draw picks.
    Tavrin::Test::ScriptedRandom floorRandom;
    // Objects standing on the map's cells; they leave their cells when they go.
    std::vector<std::unique_ptr<StubCellObject>> cellObjects;
    // Objects of `objects` a case put on the map's cells (Test.putOnCell).
    std::vector<Dungeon::CCellObject*> placed;
    // The current dungeon's floor seam.
    CRecordingFloorSeam floorSeam;
    // Installed into the game manager while the host is installed (ScopedConformanceHost).
    ConformanceGameData* gameData = nullptr;
    // The item and sign factories, set up from the entries' "Script/Item/ItemSetup.lua" and
    // "Script/Sign/SignSetup.lua" by setupFactories.
    std::shared_ptr<Item::CItemFactory> itemFactory;
    std::shared_ptr<Item::Sign::CSignFactory> signFactory;
    RecordingActionRequests actionRequests;
    RecordingPlayerLayer playerLayer;
    // The current dungeon's action queue.
    std::shared_ptr<RecordingActionManager> actions = std::make_shared<RecordingActionManager>(log);
    // The current dungeon's battle log.
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
};

// Installs a fresh host for the life of the object, then puts the previous one back. The game
// manager gets the host's game data, action requests and dungeon, and scripts are read from
// the host's entries, until the object ends.
class ScopedConformanceHost {
public:
    ScopedConformanceHost()
        : host(std::make_shared<ConformanceHost>()), m_previous(setScriptHost(host)),
          m_previousScripts(setScriptReaderProvider(host->provider)) {
        auto data = std::make_unique<ConformanceGameData>();
        host->gameData = data.get();
        data->log = &host->log;
        CGameManager::getInstance()->setGameData(std::move(data));
        // The hand-over blocks and the replay controller of Game.Setting and Game.Replay.
        CGameManager::getInstance()->setSettingData(std::make_unique<CSettingDataManager>());
        CGameManager::getInstance()->setReplayControl(
            std::make_unique<Replay::CReplayController>(*CGameManager::getInstance()));
        CGameManager::getInstance()->setActionRequests(
            std::unique_ptr<IActionRequests>(new ForwardingRequests(host->actionRequests)));
        CGameManager::getInstance()->setDungeon(host->dungeon);
    }
    ~ScopedConformanceHost() {
        host->dropDungeon();
        // Items and signs a case kept go before the factories and the game data they use.
        host->objects.clear();
        CGameManager::getInstance()->setItemFactory(nullptr);
        CGameManager::getInstance()->setSignFactory(nullptr);
        CGameManager::getInstance()->setReplayControl(nullptr);
        CGameManager::getInstance()->setSettingData(nullptr);
        CGameManager::getInstance()->setGameData(nullptr);
        CGameManager::getInstance()->setActionRequests(nullptr);
        host->gameData = nullptr;
        setScriptReaderProvider(std::move(m_previousScripts));
        setScriptHost(std::move(m_previous));
    }
    ScopedConformanceHost(const ScopedConformanceHost&) = delete;
    ScopedConformanceHost& operator=(const ScopedConformanceHost&) = delete;

    std::shared_ptr<ConformanceHost> host;

private:
    // The game manager owns its action requests; this one hands them to the host's.
    class ForwardingRequests final : public IActionRequests {
    public:
        explicit ForwardingRequests(IActionRequests& to) : m_to(to) {}
        void pushScripting(const std::u16string& script, Actor::CActor* owner,
                           Dungeon::CCellObject* target) override {
            m_to.pushScripting(script, owner, target);
        }
        void pushScriptingForItem(const std::u16string& script, Item::CItem* item) override {
            m_to.pushScriptingForItem(script, item);
        }
        void pushDamage(Actor::CActor* owner, const CDamageResult& result) override {
            m_to.pushDamage(owner, result);
        }
        void pushEnemyLevelUp(Actor::CActor* actor, int32_t grade, bool flag) override {
            m_to.pushEnemyLevelUp(actor, grade, flag);
        }

    private:
        IActionRequests& m_to;
    };

    std::shared_ptr<IScriptHost> m_previous;
    std::shared_ptr<IScriptReaderProvider> m_previousScripts;
};

} // namespace Fenmoor::Test
