/*
 * Draws each effect's id once, at construction; effects made without game data all share 0, so a
 * lookup cannot tell them apart.
 */
#include "game/ui/effect/Effect.h"

#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor {

namespace {

uint32_t newEffectID() {
    IGameData* data = CGameManager::getInstance()->getGameData();
    return data != nullptr ? data->createUniqueID() : 0;
}

} // namespace

CEffect::CEffect() : m_id(newEffectID()) {}

} // namespace Fenmoor
