#pragma once

#include "game/dungeon/Action.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// An action that runs a given number of updates and logs its life as "<name> start",
// "<name> update", "<name> end" (and "<name> load" from the loader thread, when it needs one).
class CLoggedAction : public Action::CAction {
public:
    CLoggedAction(std::string name, std::vector<std::string>* log, bool blocking, int updates = 1,
                  bool needsLoad = false)
        : m_name(std::move(name)), m_log(log), m_blocking(blocking), m_updates(updates),
          m_needsLoad(needsLoad) {}

    bool isBlocking() const override { return m_blocking; }
    bool isLoadRequired() const override { return m_needsLoad; }
    void load() override {
        if (onLoad) {
            onLoad();
        }
        loads.fetch_add(1);
    }
    void startAction() override {
        add("start");
        if (endOnStart) {
            setActive(false);
        }
    }
    void updateAction() override {
        add("update");
        if (--m_updates <= 0) {
            setActive(false);
        }
    }
    void endAction() override { add("end"); }
    void drawAction() override { add("draw"); }
    bool isObsolete() const override { return obsolete; }
    int32_t getActionType() const override { return type; }

    bool endOnStart = false;
    bool obsolete = false;
    int32_t type = kNoActionType;
    std::atomic<int> loads{0};
    // Runs on the loader thread inside `load`.
    std::function<void()> onLoad;

private:
    void add(const char* what) {
        if (m_log != nullptr) {
            m_log->push_back(m_name + " " + what);
        }
    }

    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_blocking;
    int m_updates;
    bool m_needsLoad;
};

} // namespace Fenmoor::Test
