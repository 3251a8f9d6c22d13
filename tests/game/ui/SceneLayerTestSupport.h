#pragma once

#include "game/ui/SceneLayer.h"

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A layer that writes what happens to it into a shared journal ("A update focused",
// "A draw"); its set-up result and when it ends itself are set by the test.
class JournalLayer final : public SceneLayer::CSceneLayer {
public:
    JournalLayer(std::string name, std::shared_ptr<std::vector<std::string>> journal, bool setupResult = true)
        : m_name(std::move(name)), m_journal(std::move(journal)), m_setupResult(setupResult) {}

    bool setup() override {
        setAlive(m_setupResult);
        return m_setupResult;
    }
    void update() override {
        m_journal->push_back(m_name + " update" + (isFocused() ? " focused" : ""));
        if (m_endAtUpdate > 0 && --m_endAtUpdate == 0) {
            setAlive(false);
        }
    }
    void draw() override { m_journal->push_back(m_name + " draw"); }

    // The layer ends itself in its n-th update from now.
    void endAtUpdate(int n) { m_endAtUpdate = n; }

private:
    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_journal;
    bool m_setupResult;
    int m_endAtUpdate = 0;
};

} // namespace Fenmoor::Test
