#include "engine/thread/ThreadManager.h"

#include <gtest/gtest.h>

namespace {

// Streaming sources run threads of the thread manager, which lives for the whole test
// process: close it at the end as the engine manager does, so it ends with an empty registry.
class CloseThreadManager : public testing::Environment {
public:
    void TearDown() override {
        if (Tavrin::System::singleton<Tavrin::Thread::TvThreadManager>::exists()) {
            Tavrin::Thread::TvThreadManager::getInstance()->endMainThread();
        }
    }
};

[[maybe_unused]] testing::Environment* const g_closeManager =
    testing::AddGlobalTestEnvironment(new CloseThreadManager);

} // namespace
