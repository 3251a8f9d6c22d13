/*
 * Runs a game script, an actor's directory or the item and sign factories over headless back ends,
 * and turns the outcome into an exit status. The arguments are parsed into an Options, the
 * headless back end is selected, and a CHeadlessHost is installed as the script host before any
 * script is loaded. Errors arrive from the side: a script error handler and a log capture both set
 * one shared flag, which is read after the script ran and after each call. The global hooks
 * installed for the check are reset at the single exit that follows their setup.
 */
#include "tools/lua-check/LuaCheck.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TavrinGraphics.h"
#include "engine/input/VirtualKey.h"
#include "engine/system/Text.h"
#include "engine/system/XorshiftRandomGenerator.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptContexts.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/GameSceneSide.h"
#include "platform/Log.h"
#include "platform/Platform.h"

#include "tools/lua-check/ActorCheck.h"
#include "tools/lua-check/FolderReaderProvider.h"
#include "tools/lua-check/ItemCheck.h"
#include <lua5.1/lua.hpp>

#include <filesystem>
#include <ostream>
#include <sstream>

namespace Fenmoor::LuaCheck {

namespace {

// 1u << 20 is 1,048,576, the capacity passed to the controller when it loads the script.
constexpr uint32_t kChunkCapacity = 1u << 20;

// The services of a script over the headless back ends.
class CHeadlessHost final : public IScriptHost {
public:
    // The renderer exists only if the graphics object was created and initialized. Otherwise
    // m_renderer stays null and the check goes on without drawing.
    explicit CHeadlessHost(std::shared_ptr<CFolderReaderProvider> provider)
        : m_provider(std::move(provider)) {
        m_graphics = Tavrin::Graphics::createTavrinGraphics(Tavrin::Graphics::kTavrinGraphicsVersion);
        Tavrin::Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        // A negative result from initialize means failure, so the renderer is asked for only at
        // zero or above.
        if (m_graphics != nullptr && m_graphics->initialize(parameters) >= 0) {
            m_graphics->createRenderer(nullptr, &m_renderer);
        }
        // A fixed seed gives a script the same random numbers on every run, so a failure can be
        // repeated.
        m_random.setSeed(0);
    }
    // Both pointers are raw and owned here. The renderer is released before the graphics object
    // that created it.
    ~CHeadlessHost() override {
        if (m_renderer != nullptr) {
            m_renderer->release();
        }
        if (m_graphics != nullptr) {
            m_graphics->terminate();
            m_graphics->release();
        }
    }

    Tavrin::Graphics::ITavrinRenderer* getRenderer() override { return m_renderer; }
    Tavrin::Graphics::TvRenderQueue* getRenderQueue() override { return &m_queue; }
    std::shared_ptr<IScriptReaderProvider> getReaderProvider() override { return m_provider; }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> getAudioDevice() override { return m_audio; }
    // The source is dropped at once: the host keeps no reference, so it lives on only while
    // someone else holds one.
    void handOverSound(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>) override {}
    Tavrin::InputSystem::TvVirtualKey* getVirtualKey() override { return &m_keys; }
    Tavrin::InputSystem::ITavrinKeyBase* getKeyboard() override { return nullptr; }
    Tavrin::Random::ITavrinRandomGenerator* getRandomGenerator() override { return &m_random; }
    std::optional<std::array<float, 2>> getShakeOffset() override { return std::nullopt; }
    // No player data is loaded: the record functions answer as for unknown records.
    Record::RecordManager* getRecordManager() override { return nullptr; }
    // The floor an actor check sets up for an enemy's turns in sight of the player, while it
    // lasts.
    std::shared_ptr<Dungeon::CDungeon> getDungeon() override {
        return CGameManager::getInstance()->getDungeon();
    }

    // A frame's draw pass: what was queued runs inside the renderer's and the sprite's begin
    // and end, then the queue is cleared.
    void runRenderQueue() {
        // Sorting has to come before execute, which runs the queued entries in their sorted order.
        m_queue.sort();
        if (m_renderer != nullptr) {
            m_renderer->beginScene();
            m_renderer->getSprite()->begin();
            m_queue.execute();
            m_renderer->getSprite()->end();
            m_renderer->endScene();
        }
        // Cleared even without a renderer, when nothing was executed, so entries of one pass do
        // not pile up into the next.
        m_queue.clear();
    }
    bool hasRenderer() const { return m_renderer != nullptr; }
    // Null when no renderer could be made; the actor check receives that null as it is.
    Tavrin::Graphics::ITavrinTextureManager* getTextureManager() const {
        return m_renderer != nullptr ? m_renderer->getTextureManager() : nullptr;
    }

private:
    std::shared_ptr<CFolderReaderProvider> m_provider;
    Tavrin::Graphics::ITavrinGraphics* m_graphics = nullptr;
    Tavrin::Graphics::ITavrinRenderer* m_renderer = nullptr;
    Tavrin::Graphics::TvRenderQueue m_queue;
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> m_audio =
        std::make_shared<Tavrin::AudioSystem::TvNullAudioDevice>();
    Tavrin::InputSystem::TvVirtualKey m_keys;
    Tavrin::Random::TvXorshiftRandomGenerator m_random;
};

// The parsed command line. At most one of actorKind and items is set; with neither, `script` is a
// script to run with `tables` and then `calls`.
struct Options {
    std::vector<ScriptTableId> tables;
    std::vector<std::string> calls;
    std::string actorKind; // set: the script is an actor's directory
    bool items = false;    // set: no script, the item and sign factories are checked
    std::string folder;
    std::string script;
};

void usage(std::ostream& err) {
    err << "usage: lua-check [--tables A,B,...] [--call FUNCTION]... FOLDER SCRIPT\n"
           "       lua-check --actor player|non-player|enemy FOLDER DIRECTORY\n"
           "       lua-check --items FOLDER\n"
           "  Runs SCRIPT (a path below FOLDER) with the chosen binding tables (all by default)\n"
           "  over the headless back ends, FOLDER standing in for the game's archives; then\n"
           "  calls each FUNCTION as a frame's draw pass. With --actor, sets up an actor of\n"
           "  that kind from DIRECTORY (such as Actor/Enemy/MOSS/MOSS01/) and drives it as the\n"
           "  game does: its look, a frame, a turn, the dungeon events, the script methods, a\n"
           "  save and load, a change of look. With --items, sets the item and sign factories up\n"
           "  as the game does at start and makes every item and sign they define, each item\n"
           "  dressed with its picture. Exit status 0, or 1 after an error.\n";
}

// Appends the named tables in the order given, repeats included. It stops at the first name that
// is unknown or that this build cannot create, so `tables` may already hold the names before it.
// An empty list adds nothing and succeeds.
bool parseTables(const std::string& list, std::vector<ScriptTableId>& tables, std::ostream& err) {
    std::stringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
        const auto table = findScriptTable(name);
        // The command made here is only a probe and is thrown away; the ones really used are
        // created later, when the controller is filled.
        if (!table || !createScriptCommand(*table)) {
            err << "lua-check: no table \"" << name << "\" in this build\n";
            return false;
        }
        // Lua is accepted as a name but not added, matching the default list, which leaves it out
        // too.
        if (*table != ScriptTableId::Lua) {
            tables.push_back(*table);
        }
    }
    return true;
}

// Returns false for anything that should end in the usage text. Only some cases write a line of
// their own first: --help, a wrong number of paths and a forbidden mix of options rely on the
// usage alone.
bool parse(const std::vector<std::string>& arguments, Options& options, std::ostream& err) {
    bool tablesChosen = false;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Checked once for the three options that take a value, so their branches can read
        // arguments[++i] without running past the end. The value is taken whatever it looks like:
        // in `--call --items`, "--items" is the function's name.
        if ((argument == "--tables" || argument == "--call" || argument == "--actor") &&
            i + 1 >= arguments.size()) {
            err << "lua-check: " << argument << " needs a value\n";
            return false;
        }
        if (argument == "--tables") {
            tablesChosen = true;
            if (!parseTables(arguments[++i], options.tables, err)) {
                return false;
            }
        } else if (argument == "--call") {
            options.calls.push_back(arguments[++i]);
        } else if (argument == "--actor") {
            options.actorKind = arguments[++i];
            if (!isActorKind(options.actorKind)) {
                err << "lua-check: no actor kind \"" << options.actorKind
                    << "\" (player, non-player, enemy)\n";
                return false;
            }
        } else if (argument == "--items") {
            options.items = true;
        } else if (argument == "--help" || argument == "-h") {
            return false;
        } else if (!argument.empty() && argument[0] == '-') {
            err << "lua-check: unknown option " << argument << "\n";
            return false;
        } else {
            positional.push_back(argument);
        }
    }
    const bool checksOnly = !options.actorKind.empty() || options.items;
    // --items takes the folder alone, the other modes a folder and a second path. Table and call
    // options belong to plain script runs, and --items and --actor exclude each other. For
    // example, `--items FOLDER` has one path and passes, while `--actor enemy FOLDER` has one
    // where two are needed.
    if (positional.size() != (options.items ? 1u : 2u) ||
        (checksOnly && (tablesChosen || !options.calls.empty())) ||
        (options.items && !options.actorKind.empty())) {
        return false;
    }
    options.folder = positional[0];
    // With --items this is only a label for the messages; no file of that name is looked up.
    options.script = options.items ? "the items and signs" : positional[1];
    // Without --tables, each id from 0 to Sign that this build can create is used. The loop relies
    // on Sign being the highest id: a table numbered after it would be left out of the default.
    if (!tablesChosen) {
        for (int id = 0; id <= static_cast<int>(ScriptTableId::Sign); ++id) {
            const auto table = static_cast<ScriptTableId>(id);
            if (table != ScriptTableId::Lua && createScriptCommand(table)) {
                options.tables.push_back(table);
            }
        }
    }
    return true;
}

} // namespace

int runLuaCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Options options;
    if (!parse(arguments, options, err)) {
        usage(err);
        return 1;
    }
    // The overload with an error code reports a path that cannot be examined as "not a folder"
    // instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(options.folder, error)) {
        err << "lua-check: " << options.folder << ": not a folder\n";
        return 1;
    }
    std::u16string scriptPath;
    if (!Tavrin::Utility::toWideString(options.script, scriptPath)) {
        err << "lua-check: the script name is not UTF-8\n";
        return 1;
    }

    // Selected before the host is built, because the host's constructor already creates the
    // graphics object.
    Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Headless);
    auto provider = std::make_shared<CFolderReaderProvider>(options.folder);
    auto host = std::make_shared<CHeadlessHost>(provider);
    setScriptHost(host);
    installScriptBindings();
    // The interface's own windows and layer stack, as the game has them.
    CGameManager::getInstance()->setSceneSide(std::make_unique<SceneLayer::CGameSceneSide>());

    // Captured by reference in both lambdas below, so it must be declared before them and outlive
    // their use.
    bool failed = false;
    CScopedScriptErrorHandler handler([&](const ScriptError& scriptError) {
        failed = true;
        err << "lua-check: script error in " << options.script << ":\n" << scriptError.message << "\n";
        if (!scriptError.traceback.empty()) {
            err << scriptError.traceback << "\n";
        }
    });
    // A chunk that does not compile never runs, so no script error is raised for it: the game
    // only logs it. Such a line fails the check and is shown once, as lua-check's own.
    const auto previousCapture =
        Tavrin::Platform::setLogCapture([&](Tavrin::Platform::LogCategory category, const std::string& line) {
            // Lines of other categories, and script lines without this text, get false and are
            // left to the normal log. The match depends on the wording of the message, so a change
            // to that wording must be repeated here.
            if (category != Tavrin::Platform::LogCategory::Script ||
                line.find(" did not load (") == std::string::npos) {
                return false;
            }
            failed = true;
            // Adds a line break only where the logged line does not end with one.
            err << "lua-check: " << line << (line.empty() || line.back() != '\n' ? "\n" : "");
            return true;
        });

    int status = 0;
    if (options.items) {
        // The factories' and the items' own script controllers read through the game's reader.
        const auto previousProvider = setScriptReaderProvider(provider);
        status = checkItems(failed, err) ? 0 : 1;
        // Put back as soon as the item check ends, since only this mode replaces the reader
        // provider.
        setScriptReaderProvider(previousProvider);
    } else if (!options.actorKind.empty()) {
        // The directory gets a closing slash if it has none: "Actor/Enemy/MOSS/MOSS01" becomes
        // "Actor/Enemy/MOSS/MOSS01/". A closing backslash is accepted as it is.
        std::u16string directory = scriptPath;
        if (!directory.empty() && directory.back() != u'/' && directory.back() != u'\\') {
            directory += u'/';
        }
        status = checkActor(options.actorKind, directory, provider, host->getTextureManager(), failed, err)
                     ? 0
                     : 1;
    } else {
        CScriptController controller(provider);
        // The entry is looked up with ".lcd" added to the whole name, so "Script/Sample/Pulse.lua"
        // is sought as "Script/Sample/Pulse.lua.lcd", while load gets the name without it. Testing
        // this first separates a missing script from one that cannot be read.
        if (!provider->hasEntry(scriptPath + u".lcd")) {
            err << "lua-check: " << options.script << " is not below " << options.folder << "\n";
            status = 1;
        } else if (!controller.load(scriptPath, kChunkCapacity)) {
            err << "lua-check: " << options.script << " cannot be read\n";
            status = 1;
        } else {
            // A table that fails does not end the loop, so all failing tables are reported in one
            // run; the script itself is then not started.
            for (ScriptTableId table : options.tables) {
                if (!controller.addCommand(createScriptCommand(table))) {
                    err << "lua-check: the table " << getScriptTableName(table) << " could not be added\n";
                    status = 1;
                }
            }
            // The flag is tested beside run's own result, so an error that reached only the
            // handler or the log capture still fails the check.
            if (status == 0 && (!controller.run() || failed)) {
                status = 1;
            }
            // The script's top level may have queued drawing; it is run and cleared here so that
            // it does not mix with the first call's pass.
            host->runRenderQueue();
            for (const std::string& call : options.calls) {
                if (status != 0) {
                    break;
                }
                controller.call(call.c_str(), 0, {});
                host->runRenderQueue();
                // The result of the call is not used: the flag decides, and it also covers errors
                // raised while the queue was run. The first failure skips the remaining calls.
                if (failed) {
                    status = 1;
                }
            }
        }
    }
    // The capture refers to local variables of this function, so it must be taken out before
    // returning. The earlier returns all come before the first hook is set and need no such reset.
    Tavrin::Platform::setLogCapture(previousCapture);
    CGameManager::getInstance()->setSceneSide(nullptr);
    setScriptHost(nullptr);
    CScriptController::setFirstCommandFactory(nullptr);
    if (status == 0) {
        out << "lua-check: " << options.script << " ran without errors\n";
    }
    return status;
}

} // namespace Fenmoor::LuaCheck
