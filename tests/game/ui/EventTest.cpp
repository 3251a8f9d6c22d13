// The floor's events: the event layer drops events without pages, pages run their commands one
// frame at a time, the three commands and their factory, and the fade command's hand-over to the
// game's screen-effect controller.

#include "engine/graphics/ScreenEffect.h"
#include "game/core/manager/GameManager.h"
#include "game/ui/GameSceneSide.h"
#include "game/ui/event/CommandFactory.h"
#include "game/ui/event/DebugPrintCommand.h"
#include "game/ui/event/DeletePageCommand.h"
#include "game/ui/event/EventLayer.h"
#include "game/ui/event/FadeScreenCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Event::CEvent;
using Event::CEventLayer;
using Event::CEventPage;
using Event::Command::CCommandBase;
using Event::Command::CommandStatus_Finished;
using Event::Command::CommandStatus_Idle;
using Event::Command::CommandStatus_Running;

// A command that writes "<name> begin/update/end" to a shared log and finishes in its update
// once `runs` updates of the round have passed (0: in its first).
class LoggingCommand final : public CCommandBase {
public:
    LoggingCommand(std::string name, std::vector<std::string>& log, int runs = 0)
        : m_name(std::move(name)), m_log(log), m_runs(runs) {}
    void begin() override {
        m_log.push_back(m_name + " begin");
        // Set again at each begin, so a command that repeats with its page waits as long as it did
        // the first time.
        m_left = m_runs;
    }
    void update(Event::CEventPage&) override {
        m_log.push_back(m_name + " update");
        // The value is tested before it is lowered. With runs = 1 the first update sees 1 and goes
        // on, and the second sees 0 and finishes; with runs = 0 the first update finishes.
        if (m_left-- <= 0) {
            setStatus(CommandStatus_Finished);
        }
    }
    void end() override { m_log.push_back(m_name + " end"); }

private:
    std::string m_name;
    // Only a reference, so the log has to outlive the command; the tests declare it before their
    // pages and layers.
    std::vector<std::string>& m_log;
    int m_runs;
    int m_left = 0;
};

std::shared_ptr<CEventPage> pageOf(std::vector<std::shared_ptr<CCommandBase>> commands) {
    auto page = std::make_shared<CEventPage>();
    for (auto& command : commands) {
        page->addCommand(std::move(command));
    }
    return page;
}

std::shared_ptr<CEvent> eventOf(std::vector<std::shared_ptr<CEventPage>> pages) {
    auto event = std::make_shared<CEvent>();
    for (auto& page : pages) {
        event->addPage(std::move(page));
    }
    return event;
}

// Builds a command whose fade is set up but not yet running: it starts when the command is run. A
// length of zero gives the case of a fade that never starts.
std::shared_ptr<Event::Command::CFadeScreenCommand> fadeCommand(float seconds) {
    auto fade = std::make_shared<Event::Command::CFadeScreenCommand>();
    fade->invoke(u"setFade",
                 {{u"fadeTime", seconds}, {u"delayTime", 0.0f}, {u"fadeType", std::u16string(u"FadeOut")}});
    return fade;
}

TEST(EventLayer, TheScenesSideMakesAnEmptyLayerThatRunsAndDropsAnEventWithoutPages) {
    SceneLayer::CGameSceneSide side;
    std::shared_ptr<ISceneLayer> made = side.createEventLayer();
    // The scene side returns only the interface, so the cast also checks which kind of layer it
    // made.
    auto* layer = dynamic_cast<CEventLayer*>(made.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->setup());
    EXPECT_TRUE(layer->isAlive());
    EXPECT_TRUE(layer->getEvents().empty());

    layer->addEvent(std::make_shared<CEvent>());
    // A null event is ignored, which is why the size stays at one.
    layer->addEvent(nullptr);
    ASSERT_EQ(layer->getEvents().size(), 1u);
    layer->update();
    EXPECT_TRUE(layer->getEvents().empty());

    // Unlike the event added above, this one comes with a page, and that page, though it has no
    // commands, is enough to keep the event through an update.
    layer->createEvent();
    ASSERT_EQ(layer->getEvents().size(), 1u);
    EXPECT_EQ(layer->getEvents()[0]->getPageCount(), 1);
    layer->update(); // an empty page keeps its event
    EXPECT_EQ(layer->getEvents().size(), 1u);
    layer->terminate();
    EXPECT_TRUE(layer->getEvents().empty());
}

TEST(EventLayer, APageOfOnlyDeletePageGoesInItsFirstRunAndItsEventOneUpdateLater) {
    std::vector<std::string> log;
    CEventLayer layer;
    auto keep = pageOf({std::make_shared<LoggingCommand>("keep", log)});
    layer.addEvent(eventOf({pageOf({std::make_shared<Event::Command::CDeletePageCommand>()})}));
    // The second event has a page after the one that deletes itself, so removing a page while the
    // event goes through its pages must leave the next one in place.
    layer.addEvent(eventOf({pageOf({std::make_shared<Event::Command::CDeletePageCommand>()}), keep}));

    layer.update();
    ASSERT_EQ(layer.getEvents().size(), 2u);
    // The first event has lost its only page but is still listed. The layer drops it when the next
    // update finds it without pages.
    EXPECT_EQ(layer.getEvents()[0]->getPageCount(), 0);
    ASSERT_EQ(layer.getEvents()[1]->getPageCount(), 1);
    EXPECT_EQ(layer.getEvents()[1]->getPages()[0], keep);

    layer.update();
    ASSERT_EQ(layer.getEvents().size(), 1u);
    EXPECT_EQ(layer.getEvents()[0]->getPages()[0], keep);
}

TEST(EventPage, ARunningFirstCommandBlocksOnlyItsOwnPage) {
    std::vector<std::string> log;
    auto event = eventOf({pageOf({std::make_shared<LoggingCommand>("wait", log, 1),
                                  std::make_shared<LoggingCommand>("after", log)}),
                          pageOf({std::make_shared<LoggingCommand>("other", log)})});

    // The first page stops at its waiting command, so "after" is not begun, while the second page
    // runs its own command to the end in the same update.
    EXPECT_TRUE(event->update());
    EXPECT_EQ(log, (std::vector<std::string>{"wait begin", "wait update", "other begin", "other update",
                                             "other end"}));
    EXPECT_EQ(event->getPages()[0]->getCommandIndex(), 0);

    log.clear();
    EXPECT_TRUE(event->update());
    // The waiting command finishes and the page moves on within the same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"wait update", "wait end", "after begin", "after update",
                                             "after end", "other begin", "other update", "other end"}));
    // Back at 0 and not at 2, because the index returns to the first command once the last has
    // ended.
    EXPECT_EQ(event->getPages()[0]->getCommandIndex(), 0);

    // The page repeats: each command begins again.
    log.clear();
    // The waiting command starts its count anew, so it blocks the page again after one update.
    event->getPages()[0]->run();
    EXPECT_EQ(log, (std::vector<std::string>{"wait begin", "wait update"}));
}

TEST(EventCommand, RunGoesFromBeginToEndAndBackToIdle) {
    std::vector<std::string> log;
    CEventPage page;
    LoggingCommand command("c", log, 1);
    EXPECT_EQ(command.getStatus(), CommandStatus_Idle);
    command.run(page);
    EXPECT_EQ(command.getStatus(), CommandStatus_Running);
    // Finished from outside (a fade's callback): the next run still updates, then ends.
    command.setStatus(CommandStatus_Finished);
    // A finished status does not skip the update: this run logs "c update" once more, then the
    // end, and leaves the command idle.
    command.run(page);
    EXPECT_EQ(command.getStatus(), CommandStatus_Idle);
    EXPECT_EQ(log, (std::vector<std::string>{"c begin", "c update", "c update", "c end"}));
}

TEST(EventCommand, TheFactoryMakesExactlyItsThreePairs) {
    using namespace Event::Command;
    EXPECT_NE(dynamic_cast<CDeletePageCommand*>(createCommand(u"System", u"DeletePage").get()), nullptr);
    EXPECT_NE(dynamic_cast<CDebugPrintCommand*>(createCommand(u"Debug", u"DebugPrint").get()), nullptr);
    EXPECT_NE(dynamic_cast<CFadeScreenCommand*>(createCommand(u"ScreenEffect", u"FadeScreen").get()),
              nullptr);
    // The first two cross a valid category with another category's name, and the next two differ
    // from a valid pair only in letter case. The match is thus on the whole pair and exact.
    const std::pair<std::u16string, std::u16string> wrong[] = {
        {u"System", u"FadeScreen"},
        {u"ScreenEffect", u"DeletePage"},
        {u"system", u"DeletePage"},
        {u"Debug", u"Debugprint"},
        {u"", u""},
    };
    for (const auto& [category, name] : wrong) {
        EXPECT_EQ(createCommand(category, name), nullptr);
    }
    // A page asked for a pair that names nothing keeps nothing.
    CEventPage page;
    EXPECT_EQ(page.addCommand(u"System", u"FadeScreen"), nullptr);
    EXPECT_TRUE(page.getCommands().empty());
}

TEST(EventCommand, DebugPrintKeepsItsMessageAndFinishesAtOnce) {
    Event::Command::CDebugPrintCommand command;
    command.invoke(u"setMessage", {{u"message", std::u16string(u"hello")}});
    // A number where a string is expected, and below it a function name the command does not know,
    // both leave the stored message as it was.
    command.invoke(u"setMessage", {{u"message", 1.0f}});
    command.invoke(u"other", {{u"message", std::u16string(u"other")}});
    EXPECT_EQ(command.getMessage(), u"hello");
    CEventPage page;
    command.run(page);
    EXPECT_EQ(command.getStatus(), CommandStatus_Idle);
}

// The fade command over the game manager's screen-effect controller, updated by hand.
class FadeScreenCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CGameManager::getInstance()->createRenderQueue()); }
    // The controller belongs to the game manager singleton, so a fade left in it would still be
    // there for the next test. Each test here ends with it empty.
    Tavrin::Graphics::TvScreenEffectController& controller() {
        return *CGameManager::getInstance()->getScreenEffectController();
    }
};

TEST_F(FadeScreenCommand, HoldsItsPageUntilTheFadeCompletesThenLeavesTheController) {
    std::vector<std::string> log;
    auto fade = fadeCommand(1.0f);
    auto page = pageOf({fade, std::make_shared<LoggingCommand>("next", log)});

    page->run();
    EXPECT_EQ(fade->getStatus(), CommandStatus_Running);
    // Starting the fade hands the effect over, so the command no longer holds it and learns of the
    // end only through its own status.
    EXPECT_EQ(fade->getEffect(), nullptr) << "given to the controller";
    EXPECT_EQ(controller().size(), 1u);

    controller().update(nullptr, 0.5f);
    page->run();
    EXPECT_EQ(fade->getStatus(), CommandStatus_Running);
    EXPECT_TRUE(log.empty());

    // The two halves add up to exactly 1.0. The controller drops the completed fade and the
    // command becomes finished at once, before the page runs again.
    controller().update(nullptr, 0.5f);
    EXPECT_EQ(controller().size(), 0u);
    EXPECT_EQ(fade->getStatus(), CommandStatus_Finished);
    // This run ends the fade command and goes straight on to the next one, so both are done within
    // one run.
    page->run();
    EXPECT_EQ(fade->getStatus(), CommandStatus_Idle);
    EXPECT_EQ(log, (std::vector<std::string>{"next begin", "next update", "next end"}));
}

TEST_F(FadeScreenCommand, APageDroppedDuringItsFadeIsNotWrittenAfterItIsFreed) {
    std::weak_ptr<Event::Command::CFadeScreenCommand> watched;
    {
        CEventLayer layer;
        auto fade = fadeCommand(1.0f);
        // Watches the command without keeping it alive.
        watched = fade;
        // The pointer is moved in, so the layer's page ends up as the command's only owner and the
        // end of the block frees it.
        layer.addEvent(eventOf({pageOf({std::move(fade)})}));
        layer.update();
        ASSERT_EQ(controller().size(), 1u);
    } // the floor changes: the layer and its events go, the fade lives on
    EXPECT_TRUE(watched.expired());
    // The fade completes with its command already gone, so its completion must not touch the
    // command. That the watcher had expired shows that the controller's fade does not keep the
    // command alive.
    controller().update(nullptr, 1.0f);
    EXPECT_EQ(controller().size(), 0u);
}

TEST_F(FadeScreenCommand, AFadeThatNeverStartedFinishesAtOnceAndStaysWithTheCommand) {
    const std::pair<const char*, std::shared_ptr<Event::Command::CFadeScreenCommand>> cases[] = {
        {"no setFade", std::make_shared<Event::Command::CFadeScreenCommand>()},
        {"no length", fadeCommand(0.0f)},
    };
    for (const auto& [name, fade] : cases) {
        CEventPage page;
        // A single run takes the command from idle through to idle again, and the controller is
        // given nothing to wait for.
        fade->run(page);
        EXPECT_EQ(fade->getStatus(), CommandStatus_Idle) << name;
        EXPECT_EQ(controller().size(), 0u) << name;
    }
    // A fade that ran once gives its next round a fresh fade, which has not started.
    auto fade = fadeCommand(0.25f);
    auto page = pageOf({fade});
    page->run();
    controller().update(nullptr, 0.25f);
    page->run();
    ASSERT_EQ(fade->getStatus(), CommandStatus_Idle);
    // The second round has had no new setFade, so its fade has not started: the command passes
    // through in one run instead of holding the page for another 0.25 s.
    page->run();
    EXPECT_EQ(fade->getStatus(), CommandStatus_Idle);
    EXPECT_EQ(controller().size(), 0u);
}

} // namespace
} // namespace Fenmoor::Test
