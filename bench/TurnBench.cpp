// One turn of a busy floor: the player and 100 enemies on a 60 x 40 floor of rooms and
// corridors, each enemy an actor set up from its own "actor.lua" whose onTurn asks
// Actor.findPath towards the player, queues Actor.Action.doMove one step and ends its turn.
// The enemies stand out of the player's sight, so every step is instant. Each enemy carries
// three timed conditions (strong, stealth, good form) that count down at the start of each of
// its turns, and some of which run out within the timing. One turn is every turn-controller and
// action-manager step from the player ending its turn to the player's next turn. The enemies go
// back to their start cells every few turns and their conditions begin again (outside the
// timing), so they never come into sight. Reports the median turn and the load average.
#include "bench/EngineBenchMain.h"
#include "bench/Median.h"
#include "engine/io/StreamIO.h"
#include "game/actor/Enemy.h"
#include "game/actor/condition/GoodCondition.h"
#include "game/actor/condition/StealthCondition.h"
#include "game/actor/condition/StrongCondition.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/TurnController.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/MemoryReaderBase.h"
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Fenmoor;
using Dungeon::CPoint;

constexpr int kEnemies = 100;
constexpr int kTurnsBetweenResets = 8;
constexpr uint32_t kCellSize = 48;
constexpr uint8_t kWalker = 0x81; // cost 1 and the through bit, on Floor

const char* const kEnemyScript = R"(
local self
function Actor.initialize(actor)
    self = actor
end
function Actor.onTurn()
    local x, y = Actor.getCellPoint(player)
    local found, path = Actor.findPath(self, player, x, y, false)
    if found and path[1] then
        Actor.Action.doMove(self, path[1].x, path[1].y)
    end
    Actor.endTurn(self)
end
)";

// Scripts served from memory under their names with ".lcd" appended, as the archives hold them.
class CMemoryReader final : public Tavrin::Test::MemoryReaderBase {
public:
    explicit CMemoryReader(const std::map<std::u16string, std::vector<uint8_t>>& files) : m_files(files) {}
    bool open(const std::u16string& name) override {
        const auto found = m_files.find(name);
        return openBytes(name, found == m_files.end() ? nullptr : &found->second);
    }

private:
    const std::map<std::u16string, std::vector<uint8_t>>& m_files;
};

class CMemoryScripts final : public IScriptReaderProvider {
public:
    void add(const std::u16string& name, const std::string& source) {
        m_files[name + u".lcd"] = std::vector<uint8_t>(source.begin(), source.end());
    }
    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override {
        return std::make_shared<CMemoryReader>(m_files);
    }
    bool hasEntry(const std::u16string& name) override { return m_files.count(name) != 0; }

private:
    std::map<std::u16string, std::vector<uint8_t>> m_files;
};

// The player: it ends its turn as soon as its turn runs.
class CBenchPlayer final : public Actor::CActor {
public:
    int32_t getActorType() const override { return ActorType_Player; }
    void onTurn(Action::CActionManager&) override { setTurnState(TurnState_Waiting); }
};

// Four columns by three rows of 10 x 8 rooms, neighbours joined by corridors.
std::vector<std::string> floorPlan() {
    std::vector<std::string> rows(40, std::string(60, '#'));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int left = 2 + column * 15;
            const int top = 2 + row * 13;
            for (int y = top; y < top + 8; ++y) {
                for (int x = left; x < left + 10; ++x) {
                    rows[y][x] = 'o';
                }
            }
            if (column < 3) {
                for (int x = left + 10; x < left + 15; ++x) {
                    rows[top + 4][x] = '.';
                }
            }
            if (row < 2) {
                for (int y = top + 8; y < top + 13; ++y) {
                    rows[y][left + 5] = '.';
                }
            }
        }
    }
    return rows;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one.empty() ? "?" : one;
}

void BM_Turn(benchmark::State& state) {
    CGameManager* game = CGameManager::getInstance();
    installScriptBindings();
    auto scripts = std::make_shared<CMemoryScripts>();
    scripts->add(u"Bench/Enemy/setup.lua", "");
    scripts->add(u"Bench/Enemy/actor.lua", kEnemyScript);
    const std::shared_ptr<IScriptReaderProvider> previousScripts = setScriptReaderProvider(scripts);

    Tools::FloorPlan::CFloorPlan plan;
    std::string error;
    auto map = std::make_shared<Dungeon::CMap>();
    if (!plan.parse(floorPlan(), error) || !Tools::FloorPlan::buildMap(plan, kCellSize, *map)) {
        state.SkipWithError(("bad floor plan: " + error).c_str());
        return;
    }
    auto dungeon = std::make_shared<Dungeon::CDungeon>();
    dungeon->setMap(map);
    dungeon->setTurnController(std::make_shared<Dungeon::CTurnController>());
    auto actions = std::make_shared<Action::CActionManager>(dungeon.get());
    dungeon->setActionManager(actions);
    game->setDungeon(dungeon);
    Dungeon::CTurnController& turns = *dungeon->getTurnController();

    auto player = std::make_shared<CBenchPlayer>();
    player->setUniqueID(1);
    player->getActorStatus().setMaxLife(100.0f);
    player->getActorStatus().setLife(100.0f);
    player->getActorStatus().setMovableCellType(1, kWalker);
    dungeon->setPlayer(player.get());
    turns.addActor(player, false);
    dungeon->forcePutCellObject(player.get(), {4, 4});

    // The enemies start in the two far columns of rooms.
    std::vector<std::shared_ptr<Actor::CEnemy>> enemies;
    std::vector<CPoint> starts;
    for (int i = 0; i < kEnemies; ++i) {
        const int room = i % 6;
        const int slot = i / 6;
        starts.push_back({2 + (2 + room % 2) * 15 + slot % 10, 2 + (room / 2) * 13 + slot / 10 * 2});
        auto enemy = std::make_shared<Actor::CEnemy>();
        enemy->setUniqueID(static_cast<uint32_t>(i + 2));
        if (!enemy->setup(u"Bench/Enemy/")) {
            state.SkipWithError("the enemy's script cannot be set up");
            return;
        }
        enemy->getActorStatus().setMaxLife(100.0f);
        enemy->getActorStatus().setLife(100.0f);
        enemy->getActorStatus().setMovableCellType(1, kWalker);
        lua_State* L = enemy->getScriptController()->getLuaState();
        lua_pushlightuserdata(L, static_cast<Actor::CActor*>(player.get()));
        lua_setglobal(L, "player");
        turns.addActor(enemy, false);
        enemies.push_back(enemy);
    }
    // Lengths of a few turns more than the turns between resets, differing between enemies, so
    // each counts down every turn and some end while timed.
    constexpr int32_t kConditions[] = {Actor::Condition::CStrongCondition::kType,
                                       Actor::Condition::CStealthCondition::kType,
                                       Actor::Condition::CGoodCondition::kType};
    const auto putBack = [&] {
        for (size_t i = 0; i < enemies.size(); ++i) {
            Dungeon::CDungeon::deleteCellObject(enemies[i].get());
        }
        for (size_t i = 0; i < enemies.size(); ++i) {
            dungeon->forcePutCellObject(enemies[i].get(), starts[i]);
            Actor::Condition::CConditionController& conditions = enemies[i]->getConditionController();
            for (const int32_t type : kConditions) {
                conditions.removeCondition(type);
                conditions.addCondition(type, kTurnsBetweenResets - 2 + static_cast<int32_t>((i + type) % 5));
            }
        }
    };
    const auto activeConditions = [&] {
        int count = 0;
        for (const auto& enemy : enemies) {
            for (const int32_t type : kConditions) {
                count += enemy->getConditionController().isCondition(type) ? 1 : 0;
            }
        }
        return count;
    };
    putBack();
    const auto playerEntered = [&] {
        return turns.isActorPhase() && turns.getCurrentActor() == player &&
               player->getTurnState() != Dungeon::CTurn::TurnState_Waiting;
    };
    const auto step = [&] {
        turns.update(*actions);
        actions->update();
    };
    // To the player's first turn.
    for (int frame = 0; frame < 100 && !playerEntered(); ++frame) {
        step();
    }

    std::vector<double> turnMs;
    int turnsSinceReset = 0;
    int frames = 0;
    int64_t conditionsAtTurnStart = 0;
    for (auto _ : state) {
        if (++turnsSinceReset > kTurnsBetweenResets) {
            state.PauseTiming();
            putBack();
            turnsSinceReset = 1;
            state.ResumeTiming();
        }
        conditionsAtTurnStart += activeConditions();
        const auto start = std::chrono::steady_clock::now();
        // The player's onTurn ends its turn in the first step.
        do {
            step();
            ++frames;
        } while (!playerEntered());
        turnMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = Tavrin::Bench::median(turnMs);
    state.counters["frames_per_turn"] = static_cast<double>(frames) / static_cast<double>(turnMs.size());
    state.counters["turn_counter"] = turns.getTurnCount();
    const double conditionsPerEnemy =
        static_cast<double>(conditionsAtTurnStart) / static_cast<double>(turnMs.size()) / kEnemies;
    state.counters["conditions_per_enemy"] = conditionsPerEnemy;
    std::printf("turn: median %.3f ms over %zu turns (goal <= 2 ms), %.2f timed conditions per enemy, "
                "load average %s\n",
                Tavrin::Bench::median(turnMs), turnMs.size(), conditionsPerEnemy, loadAverage().c_str());

    for (const auto& enemy : enemies) {
        Dungeon::CDungeon::deleteCellObject(enemy.get());
    }
    Dungeon::CDungeon::deleteCellObject(player.get());
    turns.clear();
    dungeon->setPlayer(nullptr);
    game->setDungeon(nullptr);
    setScriptReaderProvider(previousScripts);
    uninstallScriptBindings();
}
BENCHMARK(BM_Turn)->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

int main(int argc, char** argv) {
    return Tavrin::Bench::runBenchmarksAndCloseThreads(argc, argv);
}
