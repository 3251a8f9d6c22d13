#include "platform/ServiceSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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

std::atomic<int> g_defaultsMade{0};

std::shared_ptr<Service> makeDefaultService() {
    ++g_defaultsMade;
    return std::make_shared<Service>(100);
}

// A slot with a maker holds its default from the first read on: one default however many
// threads ask at once, handed back by the first install, and made again after emptying.
TEST(ServiceSlot, TheDefaultIsMadeOnceOnFirstUseAndAgainAfterTheSlotIsEmptied) {
    g_defaultsMade = 0;
    Tavrin::Platform::ServiceSlot<Service> slot(&makeDefaultService);
    EXPECT_EQ(g_defaultsMade.load(), 0); // nothing made before it is asked for

    std::vector<Service*> seen(4); // through both readers, get and share
    std::vector<std::thread> readers;
    for (size_t i = 0; i < seen.size(); ++i) {
        readers.emplace_back([&, i] { seen[i] = i % 2 ? slot.get() : slot.share().get(); });
    }
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(g_defaultsMade.load(), 1);
    for (Service* service : seen) {
        EXPECT_EQ(service, seen[0]);
    }
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0]->id, 100);

    EXPECT_EQ(slot.set(std::make_shared<Service>(1)).get(), seen[0]);
    EXPECT_EQ(slot.get()->id, 1);
    EXPECT_EQ(slot.set(nullptr)->id, 1);
    EXPECT_EQ(slot.get()->id, 100); // a fresh default
    EXPECT_EQ(g_defaultsMade.load(), 2);
}

// A slot of a function: the previous one comes back as a copy, so a reader that took it
// before the exchange can still run it.
TEST(ServiceSlot, ExchangeOfAFunctionLeavesTheReaderOfThePreviousOneAWholeFunction) {
    using Hook = std::function<int()>;
    Tavrin::Platform::ServiceSlot<Hook> slot;
    EXPECT_FALSE(slot.exchange([] { return 1; }));
    std::shared_ptr<Hook> running = slot.share();

    Hook previous = slot.exchange([] { return 2; });
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous(), 1);
    ASSERT_TRUE(*running);
    EXPECT_EQ((*running)(), 1);
    EXPECT_EQ((*slot.get())(), 2);

    EXPECT_EQ(slot.exchange(Hook())(), 2); // an empty function empties the slot
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_FALSE(slot.exchange(Hook()));
}

} // namespace
