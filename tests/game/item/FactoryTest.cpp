/*
 * Feeds small Lua setup scripts to the item and sign factories and checks the resulting
 * definitions, log lines, script errors and created objects. The fixture swaps in a script
 * provider held in memory, records script errors and captures the log, and puts the former
 * provider back afterwards. Tests that create items or signs build a floor kit and add their
 * scripts to the kit instead of the fixture. In each case the scripts must be added before setup()
 * is called, because that call reads and runs them.
 */
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"

#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Item::Test {
namespace {

using Sign::CSignFactory;

// Counts lines, not occurrences: a line that holds the fragment twice adds 1.
size_t countLines(const Tavrin::Test::LogCapture& log, const std::string& fragment) {
    size_t count = 0;
    for (const auto& line : log.lines()) {
        count += line.text.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

class Factories : public ::testing::Test {
protected:
    // The provider is global state, so the one returned here is kept and put back in TearDown;
    // otherwise later tests would read this fixture's scripts.
    void SetUp() override { m_previous = setScriptReaderProvider(scripts); }
    void TearDown() override { setScriptReaderProvider(m_previous); }

    std::shared_ptr<Fenmoor::Test::CMemoryScripts> scripts =
        std::make_shared<Fenmoor::Test::CMemoryScripts>();
    // Declared before recorder because the handler writes into it. Members are destroyed in
    // reverse order, so the handler goes first and cannot reach a dead vector.
    std::vector<ScriptError> errors;
    CScopedScriptErrorHandler recorder{[this](const ScriptError& error) { errors.push_back(error); }};
    Tavrin::Test::LogCapture log;

private:
    std::shared_ptr<IScriptReaderProvider> m_previous;
};

TEST_F(Factories, ItemDefinitionsTakeTheRarityOnlyFromFiveArguments) {
    // The assert at the top of the script runs while it loads, so a wrong set of global tables
    // makes setup() fail. The definitions are given out of ID order to show that the lists come
    // back sorted.
    scripts->add(CItemFactory::kSetupScript, R"(
assert(type(Game) == "table" and type(Item) == "table" and Sign == nil)
function setup(factory)
    addItemInfo(factory, 300, "Item/Drug/300/", 10)
    addItemInfo(factory, 100, "Item/Cake/100/", 8, 4)
    addItemInfo(factory, 200, "Item/Drug/200/", 10, 7, 1)
end
)");
    CItemFactory factory;
    ASSERT_TRUE(factory.setup());
    EXPECT_TRUE(factory.isLoaded());
    EXPECT_TRUE(errors.empty());
    // The argument count includes the factory itself. Only the call with exactly five arguments
    // stores its last one as rarity; the 7 in the six-argument call is ignored.
    EXPECT_EQ(factory.getRarity(300), 0) << "four arguments";
    EXPECT_EQ(factory.getRarity(100), 4) << "five arguments";
    EXPECT_EQ(factory.getRarity(200), 0) << "six arguments";
    EXPECT_EQ(factory.getRarity(999), 0);
    EXPECT_EQ(factory.getItemType(100), 8);
    EXPECT_EQ(factory.getItemType(999), 0);
    EXPECT_EQ(factory.findItemInfo(200)->directory, u"Item/Drug/200/");
    // Type 0 selects every definition, while another type filters: 10 gives 200 and 300 but not
    // 100, which has type 8.
    EXPECT_EQ(factory.getItemIDList(0), (std::vector<uint32_t>{100, 200, 300}));
    EXPECT_EQ(factory.getItemIDList(10), (std::vector<uint32_t>{200, 300}));
    EXPECT_TRUE(factory.getItemIDList(3).empty());
    EXPECT_EQ(countLines(log, "IDが重複しています。"), 0u);
}

TEST_F(Factories, ADuplicateIDIsLoggedOnceAndTheLastDefinitionWins) {
    scripts->add(CItemFactory::kSetupScript, R"(
function setup(factory)
    addItemInfo(factory, 100, "Item/Cake/100/", 8)
    addItemInfo(factory, 100, "Item/Drug/100/", 10)
end
)");
    CItemFactory factory;
    ASSERT_TRUE(factory.setup());
    EXPECT_EQ(countLines(log, "IDが重複しています。"), 1u);
    // The second call replaces the whole definition, type and directory together, and the ID is
    // still listed once.
    EXPECT_EQ(factory.getItemType(100), 10);
    EXPECT_EQ(factory.findItemInfo(100)->directory, u"Item/Drug/100/");
    EXPECT_EQ(factory.getItemIDList(0).size(), 1u);
}

// The callback wrote through whatever pointer the script passed as argument 1.
TEST_F(Factories, ACallbackGivenAnotherFactoryWroteThroughTheScriptsPointer) {
    // The first two calls pass nil and the Item table in place of the factory. Each is logged and
    // skipped without stopping the script, so the third call still adds ID 3.
    scripts->add(CItemFactory::kSetupScript, R"(
function setup(factory)
    addItemInfo(nil, 1, "Item/A/", 1)
    addItemInfo(Item, 2, "Item/B/", 1)
    addItemInfo(factory, 3, "Item/C/", 1)
end
)");
    CItemFactory factory;
    ASSERT_TRUE(factory.setup());
    EXPECT_EQ(factory.getItemIDList(0), (std::vector<uint32_t>{3}));
    EXPECT_EQ(countLines(log, "addItemInfo: argument 1 is not the factory being set up"), 2u);
}

TEST_F(Factories, ASetupScriptThatCannotRunOrLacksSetupFails) {
    // No script has been added yet. This failure leaves errors empty, which is why the next case
    // can expect exactly one entry.
    CItemFactory missing;
    EXPECT_FALSE(missing.setup());
    EXPECT_FALSE(missing.isLoaded());

    // This script runs without error but defines no setup function, so the message has to name
    // both the script path and the function.
    scripts->add(CItemFactory::kSetupScript, "x = 1");
    CItemFactory bare;
    EXPECT_FALSE(bare.setup());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("Script/Item/ItemSetup.lua"), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find("\"setup\""), std::string::npos) << errors[0].message;

    // An unfinished function header does not compile, so the factory must end up not loaded.
    scripts->add(CSignFactory::kSetupScript, "function setup(");
    CSignFactory broken;
    EXPECT_FALSE(broken.setup());
    EXPECT_FALSE(broken.isLoaded());
}

TEST_F(Factories, CreatedItemsRunTheirScriptAndKeepTheDefinitionsRarity) {
    Fenmoor::Test::CFloorKit kit({"."}); // the kit serves its own scripts: add them there
    kit.scripts().add(CItemFactory::kSetupScript, R"(
function setup(factory)
    addItemInfo(factory, 100, "Item/Cake/100/", 8)
    addItemInfo(factory, 110011, "Item/Weapon/110011/", 2, 6)
    addItemInfo(factory, 300, "Item/Drug/300/", 10)
end
)");
    kit.scripts().add(u"Item/Cake/100/setup.lua", "function initialize(item) end");
    kit.scripts().add(u"Item/Weapon/110011/setup.lua", "function initialize(item) end");
    CItemFactory factory;
    ASSERT_TRUE(factory.setup());

    const auto cake = factory.createItem(100);
    ASSERT_NE(cake, nullptr);
    EXPECT_EQ(cake->getItemID(), 100u);
    // A definition without a rarity leaves the item at rarity 1, although the factory itself
    // reports 0 for such a definition.
    EXPECT_EQ(cake->getRarity(), 1) << "no rarity in the definition";
    EXPECT_TRUE(cake->isSetupDone());
    EXPECT_EQ(factory.createItem(110011)->getRarity(), 6);
    EXPECT_EQ(factory.createItem(12345), nullptr);

    // The definition exists but no script was added for its directory. Callers get an item either
    // way and must ask isSetupDone() whether its script ran.
    const auto drug = factory.createItem(300);
    ASSERT_NE(drug, nullptr) << "an item whose script failed is still made";
    EXPECT_FALSE(drug->isSetupDone());
    EXPECT_EQ(countLines(log, "createItem: the set-up of Item/Drug/300/ failed"), 1u);
}

TEST_F(Factories, SignDefinitionsAreOrderedAndCreatedSignsBelongToTheCaller) {
    Fenmoor::Test::CFloorKit kit({"."});
    // Five calls leave three signs: 18 is defined twice and logged once, and 19 is refused because
    // its first argument is 0.
    kit.scripts().add(CSignFactory::kSetupScript, R"(
assert(Sign == nil)
function setup(factory)
    addSignInfo(factory, 165, "Sign/165/")
    addSignInfo(factory, 18, "Sign/018/")
    addSignInfo(factory, 68, "Sign/068/")
    addSignInfo(factory, 18, "Sign/018b/")
    addSignInfo(0, 19, "Sign/019/")
end
)");
    // Only the second directory given for sign 18 has a script, so a finished set-up proves that
    // the later definition is the one used.
    kit.scripts().add(u"Sign/018b/setup.lua", "function initialize(sign) end");
    CSignFactory factory;
    ASSERT_TRUE(factory.setup());
    EXPECT_EQ(factory.getSignIDList(), (std::vector<uint32_t>{18, 68, 165}));
    EXPECT_EQ(countLines(log, "IDが重複しています。"), 1u);
    EXPECT_EQ(countLines(log, "addSignInfo: argument 1 is not the factory being set up"), 1u);

    const std::shared_ptr<Sign::CSign> sign = factory.createSign(18);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getSignID(), 18u);
    EXPECT_TRUE(sign->isSetupDone());
    EXPECT_EQ(sign.use_count(), 1) << "the factory keeps none";
    EXPECT_EQ(factory.createSign(20), nullptr);
    // Sign 68 is defined but has no script, so it is created with its set-up not done and one line
    // is logged.
    const auto broken = factory.createSign(68);
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->isSetupDone());
    EXPECT_EQ(countLines(log, "createSign: the set-up of Sign/068/ failed"), 1u);
}

// An item takes a copy of the sign, whose set-up runs again from the sign's directory; the
// factory's signs had none, so every copy looked for "setup.lua" at the top of the archives.
TEST_F(Factories, ACopiedSignSetsUpFromTheDefinitionsDirectory) {
    Fenmoor::Test::CFloorKit kit({"."});
    kit.scripts().add(CSignFactory::kSetupScript, R"(
function setup(factory)
    addSignInfo(factory, 18, "Sign/018/")
end
)");
    kit.scripts().add(u"Sign/018/setup.lua", "function initialize(sign) end");
    CSignFactory factory;
    ASSERT_TRUE(factory.setup());
    const std::shared_ptr<Sign::CSign> sign = factory.createSign(18);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getDataDirectory(), u"Sign/018/");
    // Copying runs the set-up again, so the copy needs the directory that createSign stored in the
    // original.
    const Sign::CSign copy(*sign);
    EXPECT_TRUE(copy.isSetupDone());
    EXPECT_EQ(copy.getDataDirectory(), u"Sign/018/");
    // Neither the created sign nor its copy may have looked for a script that does not exist.
    EXPECT_EQ(countLines(log, "no archive holds"), 0u);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace Fenmoor::Item::Test
