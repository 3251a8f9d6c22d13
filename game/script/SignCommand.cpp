#include "game/script/SignCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/script/ScriptArgs.h"

#include <string>

namespace Fenmoor::ScriptCommand {

using Item::CSignStatus;
using Item::Sign::CSign;

CSign* signArgument(lua_State* L, int index) {
    auto* sign = ScriptArgs::handle<CSign>(L, index);
    return Tavrin::System::TvLiveObjects<CSign>::isLive(sign) ? sign : nullptr;
}

namespace {

namespace Args = ScriptArgs;

// Text fields: the setter stores the text (empty for a value that is no text), the getter
// pushes it; a refused sign gives nil.
template <void (CSign::*Set)(const std::u16string&)> int setText(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        std::u16string text;
        Args::text(L, 2, text);
        (sign->*Set)(text);
    }
    return 0;
}

template <const std::u16string& (CSign::*Get)() const> int getText(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushText(L, (sign->*Get)());
    return 1;
}

template <void (CSign::*Set)(bool)> int setFlag(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        (sign->*Set)(Args::flag(L, 2));
    }
    return 0;
}

template <bool (CSign::*Get)() const> int getFlag(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, (sign->*Get)());
    return 1;
}

int getSignID(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushUnsigned(L, sign->getSignID());
    return 1;
}

int addExpTable(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        sign->addExpTable(Args::integer(L, 2), Args::integer(L, 3));
    }
    return 0;
}

// {level = level, exp = exp} of the first entry of the level; an empty table when there is
// none (nil only for a refused sign).
int getExpTableAt(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    const CSign::ExpEntry* entry = sign->getExpTableAt(Args::integer(L, 2));
    lua_createtable(L, 0, entry != nullptr ? 2 : 0);
    if (entry != nullptr) {
        Args::pushInteger(L, entry->level);
        lua_setfield(L, -2, "level");
        Args::pushInteger(L, entry->exp);
        lua_setfield(L, -2, "exp");
    }
    return 1;
}

int getMaxLevel(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, sign->getMaxLevel());
    return 1;
}

int addConflictSign(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        sign->addConflictSign(static_cast<uint32_t>(Args::integer(L, 2)));
    }
    return 0;
}

int checkConflict(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, sign->checkConflict(static_cast<uint32_t>(Args::integer(L, 2))));
    return 1;
}

int getConflictSignList(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    const std::vector<uint32_t>& conflicts = sign->getConflictList();
    lua_createtable(L, static_cast<int>(conflicts.size()), 0);
    for (size_t i = 0; i < conflicts.size(); ++i) {
        Args::pushUnsigned(L, conflicts[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int getPrice(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, sign->getPrice());
    return 1;
}

int checkLevelUp(lua_State* L) {
    CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, sign->checkLevelUp(Args::integer(L, 2)));
    return 1;
}

int setApplyFor(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        sign->setApplyFor(Args::integer(L, 2), Args::flag(L, 3));
    }
    return 0;
}

int canApplyFor(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, sign->canApplyFor(Args::integer(L, 2)));
    return 1;
}

// Sign.Status: the sign's parameter block; its setters clamp.
template <void (CSignStatus::*Set)(int32_t)> int setStatusInt(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        (sign->getStatus().*Set)(Args::integer(L, 2));
    }
    return 0;
}

template <int32_t (CSignStatus::*Get)() const> int getStatusInt(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushInteger(L, (sign->getStatus().*Get)());
    return 1;
}

int setCursed(lua_State* L) {
    if (CSign* sign = signArgument(L, 1)) {
        sign->getStatus().setCursed(Args::flag(L, 2));
    }
    return 0;
}

int isCursed(lua_State* L) {
    const CSign* sign = signArgument(L, 1);
    if (sign == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, sign->getStatus().isCursed());
    return 1;
}

constexpr ScriptTableEntry kStatusTable[] = {
    scriptFunction<setStatusInt<&CSignStatus::setLevel>>("setLevel"),
    scriptFunction<getStatusInt<&CSignStatus::getLevel>>("getLevel"),
    scriptFunction<setStatusInt<&CSignStatus::setEXP>>("setEXP"),
    scriptFunction<getStatusInt<&CSignStatus::getEXP>>("getEXP"),
    scriptFunction<setStatusInt<&CSignStatus::setPrice>>("setPrice"),
    scriptFunction<getStatusInt<&CSignStatus::getPrice>>("getPrice"),
    scriptFunction<setStatusInt<&CSignStatus::setUnitPrice>>("setUnitPrice"),
    scriptFunction<getStatusInt<&CSignStatus::getUnitPrice>>("getUnitPrice"),
    scriptFunction<setCursed>("setCursed"),
    scriptFunction<isCursed>("isCursed"),
    scriptTableEnd(),
};

// Sign.Factory.
int getSignIDList(lua_State* L) {
    const Item::Sign::CSignFactory* factory = CGameManager::getInstance()->getSignFactory();
    const std::vector<uint32_t> ids = factory != nullptr ? factory->getSignIDList() : std::vector<uint32_t>();
    lua_createtable(L, static_cast<int>(ids.size()), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        Args::pushUnsigned(L, ids[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// A new sign that belongs to the calling state (see CSignCommand); nil for an ID without a
// definition.
int createSign(lua_State* L) {
    CSignCommand* self = CSignCommand::getInstance(L);
    const Item::Sign::CSignFactory* factory = CGameManager::getInstance()->getSignFactory();
    if (self == nullptr || factory == nullptr) {
        return Args::pushNils(L, 1);
    }
    std::shared_ptr<CSign> sign = factory->createSign(static_cast<uint32_t>(Args::integer(L, 1)));
    if (!sign) {
        return Args::pushNils(L, 1);
    }
    CSign* handle = sign.get();
    self->keepCreatedSign(std::move(sign));
    Args::pushHandle(L, handle);
    return 1;
}

constexpr ScriptTableEntry kFactoryTable[] = {
    scriptFunction<getSignIDList>("getSignIDList"),
    scriptFunction<createSign>("createSign"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kSignTable[] = {
    scriptFunction<getSignID>("getSignID"),
    scriptFunction<setText<&CSign::setSymbol>>("setSymbol"),
    scriptFunction<getText<&CSign::getSymbol>>("getSymbol"),
    scriptFunction<setText<&CSign::setName>>("setName"),
    scriptFunction<getText<&CSign::getName>>("getName"),
    scriptFunction<setText<&CSign::setDataDirectory>>("setDataDirectory"),
    scriptFunction<getText<&CSign::getDataDirectory>>("getDataDirectory"),
    scriptFunction<addExpTable>("addExpTable"),
    scriptFunction<getExpTableAt>("getExpTableAt"),
    scriptFunction<getMaxLevel>("getMaxLevel"),
    scriptFunction<setFlag<&CSign::setDuplicatable>>("setDuplicatable"),
    scriptFunction<getFlag<&CSign::isDuplicatable>>("isDuplicatable"),
    scriptFunction<setFlag<&CSign::setUpdatable>>("setUpdatable"),
    scriptFunction<getFlag<&CSign::isUpdatable>>("isUpdatable"),
    scriptFunction<setFlag<&CSign::setCopyable>>("setCopyable"),
    scriptFunction<getFlag<&CSign::isCopyable>>("isCopyable"),
    scriptFunction<addConflictSign>("addConflictSign"),
    scriptFunction<checkConflict>("checkConflict"),
    scriptFunction<getConflictSignList>("getConflictSignList"),
    scriptFunction<setText<&CSign::setSignScriptFileName>>("setSignScriptFileName"),
    scriptFunction<getText<&CSign::getSignScriptFileName>>("getSignScriptFileName"),
    scriptFunction<setText<&CSign::setLevelUpScriptFileName>>("setLevelUpScriptFileName"),
    scriptFunction<getText<&CSign::getLevelUpScriptFileName>>("getLevelUpScriptFileName"),
    scriptFunction<setText<&CSign::setAboutText>>("setAboutText"),
    scriptFunction<getText<&CSign::getAboutText>>("getAboutText"),
    scriptFunction<getPrice>("getPrice"),
    scriptFunction<checkLevelUp>("checkLevelUp"),
    scriptFunction<setApplyFor>("setApplyFor"),
    scriptFunction<canApplyFor>("canApplyFor"),
    scriptSubTable("Status", kStatusTable),
    scriptSubTable("Factory", kFactoryTable),
    scriptTableEnd(),
};

} // namespace

CSignCommand::CSignCommand() = default;
CSignCommand::~CSignCommand() = default;

bool CSignCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Sign", kSignTable);
}

void CSignCommand::keepCreatedSign(std::shared_ptr<CSign> sign) {
    if (sign) {
        m_createdSigns.push_back(std::move(sign));
    }
}

} // namespace Fenmoor::ScriptCommand
