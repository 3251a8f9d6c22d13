/*
 * Lets tests watch what Lua scripts and items do by turning each call into a line of text.
 * Constructing ScopedProbeTables registers one factory per table name; each Probe made by them
 * first receives the Lua state and then publishes its global table there. The functions in those
 * tables are plain static ones with no object of their own, so they find the notes and names
 * through `s_current`. That is why only one set may exist at a time and why it must outlive the
 * scripts that call it. CBookkeepingGameData works separately and keeps its own lines.
 */
#pragma once

#include "game/actor/Actor.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptCommand.h"
#include "game/core/script/ScriptCommandRegistry.h"
#include "game/dungeon/Landform.h"

#include <lua5.1/lua.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// Binding tables that stand in for the game's: every table of the eleven names notes its
// addition ("+Game") and offers note(...), which writes its arguments as one line ("start",
// "init,owner,item,3"); a light userdata is written by the name a test gave it, else "@".
// A refused name fails to register. One set at a time.
class ScopedProbeTables {
public:
    ScopedProbeTables() {
        s_current = this;
        for (const char* name : kNames) {
            // Capturing the bare pointer is enough, since the names are string literals that
            // outlive the factories.
            registerScriptCommandFactory(name, [name] { return std::make_shared<Probe>(name); });
        }
    }
    ~ScopedProbeTables() {
        clearScriptCommandFactories();
        s_current = nullptr;
    }
    // A copy's destructor would clear the factories and `s_current` while the original was still
    // in use.
    ScopedProbeTables(const ScopedProbeTables&) = delete;
    ScopedProbeTables& operator=(const ScopedProbeTables&) = delete;

    void name(const void* object, std::string text) { names[object] = std::move(text); }
    // The notes without the table additions.
    std::vector<std::string> calls() const {
        std::vector<std::string> found;
        for (const std::string& note : notes) {
            // The leading plus is the only mark of an addition, so a script's own note must not
            // start with one. A note() without arguments leaves an empty line, which is kept.
            if (note.empty() || note[0] != '+') {
                found.push_back(note);
            }
        }
        return found;
    }

    std::vector<std::string> notes;
    std::map<const void*, std::string> names;
    std::string refused;

    static constexpr const char* kNames[] = {"Graphics", "PellowLib", "Actor",          "Map",
                                             "Dungeon",  "Game",      "Item",           "Sign",
                                             "Audio",    "Landform",  "DamageCalculate"};

private:
    class Probe final : public IScriptCommand {
    public:
        explicit Probe(std::string name) : m_name(std::move(name)) {}
        bool bindState(lua_State* L) override {
            // Has to come before registerTable(), which publishes the table in this state.
            m_state = L;
            return true;
        }
        bool registerTable(CScriptController*) override {
            // Tested before the addition is noted, so a refused table leaves no "+" line.
            if (s_current->refused == m_name) {
                return false;
            }
            static const ScriptFunctionEntry kFunctions[] = {{"note", note}, {nullptr, nullptr}};
            static const ScriptFunctionEntry kActorFunctions[] = {
                {"note", note}, {"setName", setName}, {"setLevel", setLevel}, {nullptr, nullptr}};
            s_current->notes.push_back("+" + m_name);
            static const ScriptFunctionEntry kLandformFunctions[] = {
                {"note", note}, {"endTurn", endTurn}, {nullptr, nullptr}};
            // Actor and Landform get extra functions that act on real objects; the other tables
            // offer only note. Each list ends with a null entry.
            registerGlobalTable(m_state, m_name.c_str(),
                                m_name == "Actor"      ? kActorFunctions
                                : m_name == "Landform" ? kLandformFunctions
                                                       : kFunctions);
            return true;
        }

    private:
        std::string m_name;
        lua_State* m_state = nullptr;
    };

    static int note(lua_State* L) {
        std::string line;
        // Lua counts arguments from 1. For note('in', a), with a named "walker", the line becomes
        // "in,walker".
        for (int i = 1; i <= lua_gettop(L); ++i) {
            line += i > 1 ? "," : "";
            switch (lua_type(L, i)) {
            case LUA_TLIGHTUSERDATA: {
                const auto found = s_current->names.find(lua_touserdata(L, i));
                line += found != s_current->names.end() ? found->second : "@";
                break;
            }
            case LUA_TSTRING:
            case LUA_TNUMBER:
                // Lua converts the number itself, so a whole number such as 3 is written without a
                // decimal point.
                line += lua_tostring(L, i);
                break;
            case LUA_TBOOLEAN:
                line += lua_toboolean(L, i) ? "true" : "false";
                break;
            default:
                // Anything else is written as its type name: a nil argument gives "nil".
                line += lua_typename(L, lua_type(L, i));
            }
        }
        s_current->notes.push_back(line);
        return 0;
    }

    // Actor.setName(a, text) and Actor.setLevel(a, n), for the scripts of actors a test makes.
    static int setName(lua_State* L) {
        // The pointer is cast without a check, so scripts must pass the actor they were handed as
        // the first argument.
        auto* actor = static_cast<Actor::CActor*>(lua_touserdata(L, 1));
        const char* text = lua_tostring(L, 2);
        // Each byte becomes one UTF-16 unit, so only ASCII names come through unchanged.
        actor->setName(std::u16string(text, text + std::char_traits<char>::length(text)));
        return 0;
    }
    static int setLevel(lua_State* L) {
        static_cast<Actor::CActor*>(lua_touserdata(L, 1))
            ->getActorStatus()
            .setLevel(static_cast<int32_t>(lua_tointeger(L, 2)));
        return 0;
    }

    // Landform.endTurn(l): the landform's turn is over.
    static int endTurn(lua_State* L) {
        // Setting the state is all it does: the script that calls this goes on running to its end.
        static_cast<Dungeon::CLandform*>(lua_touserdata(L, 1))
            ->setTurnState(Dungeon::CTurn::TurnState_Waiting);
        return 0;
    }

    static inline ScopedProbeTables* s_current = nullptr;
};

// Game data that writes the collection and use bookkeeping as lines ("collect 7", "used 7").
class CBookkeepingGameData final : public IGameData {
public:
    // Hands out 1000, 1001 and so on; a test can set `next` to start elsewhere.
    uint32_t createUniqueID() override { return next++; }
    std::shared_ptr<Actor::CActor> getPlayer() const override { return nullptr; }
    // Returned by reference, so the string has to be a member and not a temporary.
    const std::u16string& getImitatorName() const override { return m_imitator; }
    // The second argument is left out of the line, so tests see only which item was collected.
    void collectItem(uint32_t itemID, uint8_t) override {
        lines.push_back("collect " + std::to_string(itemID));
    }
    void markItemUsed(uint32_t itemID) override { lines.push_back("used " + std::to_string(itemID)); }

    uint32_t next = 1000;
    std::vector<std::string> lines;

private:
    std::u16string m_imitator;
};

} // namespace Fenmoor::Test
