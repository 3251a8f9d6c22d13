/*
 * Exercises the holder that passes a dungeon event on to its registered listeners in the order
 * they were added. Recording listeners write into one shared log, so comparing that vector checks
 * both who was called and in which order. The tests cover plain dispatch with a listener
 * registered twice, then changes made to the list from inside a running dispatch through the
 * onEvent action.
 */
#include "game/dungeon/DungeonEventHolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon::Test {
namespace {

// Writes "name:event" for each event it receives and can run an action on one event.
class RecordingListener : public CDungeonEventListener {
public:
    RecordingListener(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {}

    void onArrival() override { note("arrival"); }
    void onRoomOut() override { note("roomOut"); }
    void onRoomIn() override { note("roomIn"); }
    void onDamage() override { note("damage"); }
    void onDead() override { note("dead"); }
    void onRemove() override { note("remove"); }
    void onChangeFloor() override { note("changeFloor"); }

    // Runs after the event is logged, so an action that removes its own listener still leaves that
    // event's entry in the log.
    std::function<void()> onEvent;

private:
    void note(const char* event) {
        m_log.push_back(m_name + ":" + event);
        if (onEvent) {
            onEvent();
        }
    }

    std::string m_name;
    // Held by reference and shared by the listeners of a test; each test declares the vector
    // before them so that it outlives them.
    std::vector<std::string>& m_log;
};

TEST(DungeonEventHolder, CallsEveryEntryInOrderAndRemovesAllEntriesOfAListener) {
    std::vector<std::string> log;
    RecordingListener a("a", log), b("b", log);
    CDungeonEventHolder holder;
    holder.onDamage(); // empty: nothing
    holder.addListener(&a);
    holder.addListener(&b);
    // A second registration is kept as an entry of its own, so each event below reaches a, b and a
    // again.
    holder.addListener(&a);
    holder.onArrival();
    holder.onRoomOut();
    holder.onRoomIn();
    holder.onDead();
    holder.onRemove();
    holder.onChangeFloor();
    EXPECT_EQ(log, (std::vector<std::string>{"a:arrival", "b:arrival", "a:arrival", "a:roomOut", "b:roomOut",
                                             "a:roomOut", "a:roomIn", "b:roomIn", "a:roomIn", "a:dead",
                                             "b:dead", "a:dead", "a:remove", "b:remove", "a:remove",
                                             "a:changeFloor", "b:changeFloor", "a:changeFloor"}));
    log.clear();
    // One call drops both entries of a, which takes the count from 3 to 1.
    holder.removeListener(&a);
    EXPECT_EQ(holder.getListenerCount(), 1u);
    holder.onDamage();
    EXPECT_EQ(log, (std::vector<std::string>{"b:damage"}));
}

TEST(DungeonEventHolder, AListenerRemovedMidDispatchIsNotCalledAndOneAddedWaits) {
    std::vector<std::string> log;
    RecordingListener first("first", log), second("second", log), third("third", log), late("late", log);
    CDungeonEventHolder holder;
    holder.addListener(&first);
    holder.addListener(&second);
    holder.addListener(&third);
    first.onEvent = [&] {
        holder.removeListener(&second);
        holder.addListener(&late);
        // Disarms the action so that the second dispatch does not add late again.
        first.onEvent = nullptr;
    };
    holder.onChangeFloor();
    EXPECT_EQ(log, (std::vector<std::string>{"first:changeFloor", "third:changeFloor"}));
    log.clear();
    holder.onChangeFloor();
    EXPECT_EQ(log, (std::vector<std::string>{"first:changeFloor", "third:changeFloor", "late:changeFloor"}));
}

TEST(DungeonEventHolder, AListenerThatRemovesItselfDuringItsEventIsCalledOnce) {
    std::vector<std::string> log;
    RecordingListener self("self", log), other("other", log);
    CDungeonEventHolder holder;
    holder.addListener(&self);
    holder.addListener(&other);
    // This entry is still pending when self removes itself at the first one, and must then be
    // skipped.
    holder.addListener(&self);
    self.onEvent = [&] { holder.removeListener(&self); };
    holder.onDead();
    EXPECT_EQ(log, (std::vector<std::string>{"self:dead", "other:dead"}));
}

} // namespace
} // namespace Fenmoor::Dungeon::Test
