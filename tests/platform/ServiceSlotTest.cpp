#include "platform/ServiceSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Service {
    explicit Service(int id) : id(id) {}
    int id;
};

TEST(ServiceSlot, SetHandsBackThePreviousServiceAndNullEmptiesTheSlot) {
    Tavrin::Platform::ServiceSlot<Service> slot;
    EXPECT_EQ(slot.get(), nullptr);
    auto first = std::make_shared<Service>(1);
    EXPECT_EQ(slot.set(first), nullptr);
    EXPECT_EQ(slot.get(), first.get());
    EXPECT_EQ(slot.share(), first);

    auto previous = slot.set(std::make_shared<Service>(2));
    EXPECT_EQ(previous, first); // a test puts it back with this
    EXPECT_EQ(slot.get()->id, 2);
    EXPECT_EQ(slot.set(nullptr)->id, 2);
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_EQ(slot.share(), nullptr);
}

// Readers on other threads see either service whole while it is replaced.
TEST(ServiceSlot, ReadersSeeOneServiceOrTheOtherWhileItIsReplaced) {
    Tavrin::Platform::ServiceSlot<Service> slot;
    auto a = std::make_shared<Service>(1);
    auto b = std::make_shared<Service>(2);
    slot.set(a);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const int id = slot.get()->id;
                if (id != 1 && id != 2) {
                    ++wrong;
                }
                if (auto shared = slot.share(); !shared || (shared->id != 1 && shared->id != 2)) {
                    ++wrong;
                }
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        slot.set(i % 2 ? a : b);
    }
    stop.store(true);
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
