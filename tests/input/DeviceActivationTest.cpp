#include "engine/input/DeviceActivation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Tavrin::InputSystem::Test {
namespace {

TEST(DeviceActivation, ATakeSeesEveryChangeSinceTheLastOne) {
    struct Case {
        const char* name;
        std::vector<bool> posts;
        bool deactivated;
        int active;
    };
    const Case cases[] = {
        {"nothing", {}, false, -1},
        {"activated", {true}, false, 1},
        {"deactivated", {false}, true, 0},
        {"deactivated, then activated again", {false, true}, true, 1},
        {"activated, then deactivated", {true, false}, true, 0},
        {"deactivated twice, activated last", {false, true, false, true}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvDeviceActivation activation;
        for (bool active : c.posts) {
            activation.post(active);
        }
        const TvDeviceActivation::Change change = activation.take();
        EXPECT_EQ(change.deactivated, c.deactivated);
        EXPECT_EQ(change.active, c.active);
        const TvDeviceActivation::Change again = activation.take();
        EXPECT_FALSE(again.deactivated);
        EXPECT_EQ(again.active, -1);
    }
}

// The window thread flips the activation while the game thread takes and applies the changes
// as a device does; once the window thread's last change (an activation) is taken, the device
// must be acquired, however the takes fell between the posts.
TEST(DeviceActivation, TheLastChangeHoldsWhereverTheTakesFell) {
    for (int round = 0; round < 200; ++round) {
        TvDeviceActivation activation;
        std::atomic<bool> done{false};
        bool acquired = true;
        auto apply = [&] {
            const TvDeviceActivation::Change change = activation.take();
            if (change.deactivated) {
                acquired = false;
            }
            if (change.active >= 0) {
                acquired = change.active == 1;
            }
        };
        std::thread window([&] {
            for (int i = 0; i < 200; ++i) {
                activation.post(i % 2 == 1);
            }
            done.store(true, std::memory_order_release);
        });
        while (!done.load(std::memory_order_acquire)) {
            apply();
        }
        window.join();
        apply();
        ASSERT_TRUE(acquired) << "round " << round;
    }
}

} // namespace
} // namespace Tavrin::InputSystem::Test
