/*
 * Keeps a process-wide map from table names to the factories that make their binding objects. Each
 * access goes through registry() and holds its mutex, so registration and look-up may come from
 * different threads. Creation copies the factory under the lock, calls it after unlocking and
 * falls back to a placeholder.
 */
#include "game/core/script/ScriptCommandRegistry.h"

#include <map>
#include <mutex>

namespace Fenmoor {

namespace {

struct Registry {
    std::mutex mutex;
    // std::less<> allows find with a string_view, without building a std::string for each look-up.
    std::map<std::string, ScriptCommandFactory, std::less<>> factories;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// An empty global table of the name: what a state gets of a table whose binding is not built.
class CPlaceholderScriptCommand final : public IScriptCommand {
public:
    explicit CPlaceholderScriptCommand(std::string name) : m_name(std::move(name)) {}

    bool bindState(lua_State* L) override {
        // Kept for registerTable, which is handed only the controller and not the state; bindState
        // therefore has to come first.
        m_state = L;
        return L != nullptr;
    }
    bool registerTable(CScriptController*) override {
        static const ScriptFunctionEntry kNoFunctions[] = {{nullptr, nullptr}};
        registerGlobalTable(m_state, m_name.c_str(), kNoFunctions);
        return true;
    }

private:
    std::string m_name;
    lua_State* m_state = nullptr;
};

} // namespace

void registerScriptCommandFactory(std::string_view name, ScriptCommandFactory factory) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (factory) {
        r.factories.insert_or_assign(std::string(name), std::move(factory));
    } else if (const auto found = r.factories.find(name); found != r.factories.end()) {
        r.factories.erase(found);
    }
}

void clearScriptCommandFactories() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.factories.clear();
}

bool hasScriptCommandFactory(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.factories.find(name) != r.factories.end();
}

std::shared_ptr<IScriptCommand> createScriptCommandByName(std::string_view name) {
    ScriptCommandFactory factory;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (const auto found = r.factories.find(name); found != r.factories.end()) {
            // A copy, so that the call below stays valid even if another thread replaces or clears
            // the entry meanwhile.
            factory = found->second;
        }
    }
    // The factory runs outside the lock: a binding's constructor may reach other services.
    if (factory) {
        if (std::shared_ptr<IScriptCommand> command = factory()) {
            return command;
        }
    }
    // Reached both when no factory was found and when the factory returned null, so the caller
    // gets an object either way.
    return std::make_shared<CPlaceholderScriptCommand>(std::string(name));
}

} // namespace Fenmoor
