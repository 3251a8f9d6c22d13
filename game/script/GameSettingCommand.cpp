/*
 * Gives scripts setters, and a few getters, for the setting blocks one scene fills for another.
 * Most bindings are templates over two member pointers, one to the manager's getter of a block and
 * one to a field in it, so a further field of a known kind needs just a line in a table. The
 * setting data is looked up through settingData() at each call. The tables at the end join the
 * bindings to the names that scripts use.
 */
#include "game/script/GameSettingCommand.h"

#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/script/ScriptArgs.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

// Null when there is no setting data or it is of another type; each binding tests it before it
// reaches for a field.
CSettingDataManager* settingData() {
    return dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData());
}

// The fields, each reached from the manager through its block.
template <auto Block, auto Field> auto* field(CSettingDataManager& data) {
    // Block has to return a reference, since the address taken is that of the manager's own field
    // and the setters write through it. With kResult and CResultSetting::dead this is the address
    // of dead in the manager's result block.
    return &((data.*Block)().*Field);
}

template <auto Block, auto Field> int setText(lua_State* L) {
    std::u16string text;
    Args::text(L, 1, text);
    if (CSettingDataManager* data = settingData()) {
        field<Block, Field>(*data)->assign(text);
    }
    return 0;
}

template <auto Block, auto Field> int getText(lua_State* L) {
    CSettingDataManager* data = settingData();
    // Missing data gives an empty view, so the script gets a text and not nil.
    Args::pushText(L, data != nullptr ? field<Block, Field>(*data)->view() : std::u16string_view());
    return 1;
}

template <auto Block, auto Field> int setInteger(lua_State* L) {
    if (CSettingDataManager* data = settingData()) {
        *field<Block, Field>(*data) = Args::integer(L, 1);
    }
    return 0;
}

template <auto Block, auto Field> int getInteger(lua_State* L) {
    CSettingDataManager* data = settingData();
    Args::pushInteger(L, data != nullptr ? *field<Block, Field>(*data) : 0);
    return 1;
}

// Stores 1 or 0, the same form in which setCleared writes its flag.
template <auto Block, auto Field> int setFlag(lua_State* L) {
    if (CSettingDataManager* data = settingData()) {
        *field<Block, Field>(*data) = Args::flag(L, 1) ? 1 : 0;
    }
    return 0;
}

// Short names for the block getters, used as the first template argument in the tables below.
constexpr auto kDungeon = &CSettingDataManager::getDungeonSetting;
constexpr auto kResult = &CSettingDataManager::getResultSetting;
constexpr auto kADV = &CSettingDataManager::getADVSetting;
constexpr auto kWorldMap = &CSettingDataManager::getWorldMapSetting;
constexpr auto kMovie = &CSettingDataManager::getMovieSetting;

int setMeltdown(lua_State* L) {
    CSettingDataManager* data = settingData();
    // A false argument leaves the result as it is, so this function cannot take back an earlier
    // setMeltdown(true).
    if (data != nullptr && Args::flag(L, 1)) {
        data->getResultSetting().setMeltdown();
    }
    return 0;
}

// The clear flag, and the clear bonus of that kind of clear whatever the flag.
template <int32_t Bonus> int setCleared(lua_State* L) {
    if (CSettingDataManager* data = settingData()) {
        CResultSetting& result = data->getResultSetting();
        result.cleared = Args::flag(L, 1) ? 1 : 0;
        // Written outside the flag's condition: setR30Cleared(true) leaves cleared 1 and
        // clearBonus 10000, setR30Cleared(false) leaves cleared 0 and the bonus still 10000. It
        // replaces the value of an earlier setClearBonus; to use another bonus, a script has to
        // call setClearBonus afterwards.
        result.clearBonus = Bonus;
    }
    return 0;
}

constexpr ScriptTableEntry kDungeonTable[] = {
    scriptFunction<setText<kDungeon, &CDungeonSetting::dungeonScriptPath>>("setDungeonScriptPath"),
    scriptTableEnd(),
};

// setClear writes the flag alone, while the three functions made from setCleared write the bonus
// too. The entries made from setFlag each write one field, so setting dead, for example, does not
// reset cleared or retired; a script that changes the outcome has to reset the old flag itself.
constexpr ScriptTableEntry kResultTable[] = {
    scriptFunction<setMeltdown>("setMeltdown"),
    scriptFunction<setFlag<kResult, &CResultSetting::retired>>("setRetire"),
    scriptFunction<setFlag<kResult, &CResultSetting::returned>>("setReturn"),
    scriptFunction<setFlag<kResult, &CResultSetting::cleared>>("setClear"),
    scriptFunction<setFlag<kResult, &CResultSetting::dead>>("setDead"),
    scriptFunction<setText<kResult, &CResultSetting::cause>>("setCause"),
    scriptFunction<setText<kResult, &CResultSetting::fullText>>("setFullText"),
    scriptFunction<setText<kResult, &CResultSetting::background>>("setBackground"),
    scriptFunction<setInteger<kResult, &CResultSetting::clearBonus>>("setClearBonus"),
    scriptFunction<setCleared<10000>>("setR30Cleared"),
    scriptFunction<setCleared<1000000>>("setR99Cleared"),
    scriptFunction<setCleared<1000000>>("setTimeTrialCleared"),
    scriptFunction<setInteger<kResult, &CResultSetting::lastFloorNumber>>("setLastFloorNumber"),
    scriptFunction<setText<kResult, &CResultSetting::lastFloorName>>("setLastFloorName"),
    scriptFunction<setText<kResult, &CResultSetting::damageSourceName>>("setDamageSourceName"),
    scriptFunction<setText<kResult, &CResultSetting::damageName>>("setDamageName"),
    scriptFunction<getInteger<kResult, &CResultSetting::lastFloorNumber>>("getLastFloorNumber"),
    scriptFunction<setInteger<kResult, &CResultSetting::nextScene>>("setNextScene"),
    scriptFunction<setFlag<kResult, &CResultSetting::drawScreenShot>>("setDrawScreenShot"),
    scriptTableEnd(),
};

// The nextScene here is the ADV block's own; the Result and Movie blocks each have another, and
// setting one leaves the others alone.
constexpr ScriptTableEntry kADVTable[] = {
    scriptFunction<setText<kADV, &CADVSetting::scriptFilePath>>("setADVScriptFilePath"),
    scriptFunction<setInteger<kADV, &CADVSetting::nextScene>>("setNextScene"),
    scriptTableEnd(),
};

// The strings are the names that scripts call, so their spelling has to stay as it is here. Both
// paths can be read back, unlike the texts of the other tables.
constexpr ScriptTableEntry kWorldMapTable[] = {
    scriptFunction<setInteger<kWorldMap, &CWorldMapSetting::bootMode>>("setBootMode"),
    scriptFunction<setText<kWorldMap, &CWorldMapSetting::previousDungeonScriptPath>>(
        "setPrevDungenScriptPath"),
    scriptFunction<getText<kWorldMap, &CWorldMapSetting::previousDungeonScriptPath>>(
        "getPrevDungenScriptPath"),
    scriptFunction<setText<kWorldMap, &CWorldMapSetting::nextDungeonScriptPath>>("setNextDungenScriptPath"),
    scriptFunction<getText<kWorldMap, &CWorldMapSetting::nextDungeonScriptPath>>("getNextDungenScriptPath"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kMovieTable[] = {
    scriptFunction<setText<kMovie, &CMovieSetting::movieFilePath>>("setMovieFilePath"),
    scriptFunction<setInteger<kMovie, &CMovieSetting::nextScene>>("setNextScene"),
    scriptTableEnd(),
};

} // namespace

// The end entry closes this table and each sub-table, so new entries go before it.
const ScriptTableEntry kGameSettingTable[] = {
    scriptSubTable("Dungeon", kDungeonTable), scriptSubTable("Result", kResultTable),
    scriptSubTable("ADV", kADVTable),         scriptSubTable("WorldMap", kWorldMapTable),
    scriptSubTable("Movie", kMovieTable),     scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
