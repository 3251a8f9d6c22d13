#include "game/dungeon/CellObject.h"

#include "engine/sprite/ZimObject.h"
#include "engine/system/SharedVectorPtr.h"
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/RequiredFunction.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapCell.h"
#include "game/item/Item.h"

#include <lua5.1/lua.hpp>

#include <string>

namespace Fenmoor::Dungeon {

namespace {

// The chunk buffer of a set-up script's state.
constexpr uint32_t kSetupChunkCapacity = 131072;

// The handle a script receives for the object: a pointer to its own class.
void* scriptHandle(CCellObject* object) {
    switch (object->getCellObjectType()) {
    case CellObjectType_Actor:
        return static_cast<Actor::CActor*>(object);
    case CellObjectType_Item:
        return static_cast<Item::CItem*>(object);
    case CellObjectType_Landform:
        return static_cast<CLandform*>(object);
    default:
        return object;
    }
}

// The global as text; empty when it is absent or no text.
bool readTextGlobal(CScriptController& controller, const char* name, std::string& text) {
    lua_State* L = controller.getLuaState();
    lua_getglobal(L, name);
    const bool isText = lua_type(L, -1) == LUA_TSTRING;
    if (isText) {
        size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);
        text.assign(bytes, length);
    }
    lua_pop(L, 1);
    return isText;
}

} // namespace

CCellObject::CCellObject() : m_animation(std::make_shared<Tavrin::PellowLib::TvZimObject>()) {}

CCellObject::~CCellObject() {
    if (m_cell != nullptr) {
        m_cell->removeCellObject(this);
    }
}

void CCellObject::onUpdate() {
    m_animation->update(CGameManager::getInstance()->getFrameStep() * m_animationSpeed);
}

void CCellObject::onDraw() {
    if (!m_visible || m_animation->isStop()) {
        return;
    }
    CGameManager* game = CGameManager::getInstance();
    Tavrin::Graphics::TvRenderQueue* queue = game->getRenderQueue();
    if (queue == nullptr || m_cell == nullptr) {
        return;
    }
    int32_t stepPriority = 0;
    const auto& steps = m_animation->getAnimationList();
    if (m_animation->getCurrentIndex() < steps.size() && steps[m_animation->getCurrentIndex()]) {
        stepPriority = steps[m_animation->getCurrentIndex()]->priority;
    }
    const CDrawPosition at = m_cell->getDrawPosition();
    // The callback keeps the animation alive and the position as it was when queued.
    // Both parts come from scripts; their sum is taken modulo 2^32, as the queue's priority is.
    const auto priority = static_cast<uint32_t>(static_cast<int64_t>(m_drawPriorityOffset) + stepPriority);
    queue->addRenderQueue(priority, [animation = m_animation, renderer = game->getRenderer(), at] {
        animation->draw(renderer, at.x, at.y);
    });
}

CDrawPosition CCellObject::getDrawPosition() const {
    return m_cell != nullptr ? m_cell->getDrawPosition() : CDrawPosition{};
}

bool CCellObject::playAnimation(uint32_t index, bool loop) {
    if (m_animation->isPlayingFromPlayRangeIndex(index)) {
        return true;
    }
    const bool applied = m_animation->applyPlayRangeDataFromIndex(index);
    m_animation->setLoopPlay(loop);
    m_animation->play();
    return applied;
}

bool CCellObject::setupAnimation(const std::u16string& directory) {
    const uint32_t type = getCellObjectType();
    std::u16string from = directory;
    if (from.empty()) {
        if (type == CellObjectType_Actor) {
            from = static_cast<Actor::CActor*>(this)->getDataDirectory();
        } else if (type == CellObjectType_Item) {
            from = static_cast<Item::CItem*>(this)->getItemDirectory();
        }
    }
    m_animation->clear();

    CScriptController controller;
    if (!controller.load(from + u"setup.lua", kSetupChunkCapacity)) {
        return false;
    }
    if (!controller.addCommands(ScriptContext::CellObjectAnimation)) {
        return false;
    }
    // A chunk that fails to run has been reported and its state closed: there is nothing left
    // to call.
    if (!controller.run()) {
        return false;
    }

    void* self = scriptHandle(this);
    Tavrin::System::shared_vector_ptr<Item::CItem> contained;
    if (type == CellObjectType_Actor) {
        auto* actor = static_cast<Actor::CActor*>(this);
        // The script may turn the actor while it builds the motions.
        const int32_t direction = actor->getDirection();
        if (hasRequiredFunction(controller, "setActor")) {
            controller.callWithArgument("setActor", 0, CScriptValue(self));
        }
        if (hasRequiredFunction(controller, "setupAnimation")) {
            controller.callAndDiscard("setupAnimation");
        }
        actor->setDirection(direction);
        contained = actor->getItemList();
    } else {
        std::string fileName;
        if (readTextGlobal(controller, "g_animationFileName", fileName)) {
            controller.callByPath({"Item", "Utility", "setupBasicAnimation"}, 0,
                                  {CScriptValue(self), CScriptValue(fileName)});
        }
        if (type == CellObjectType_Item) {
            contained = static_cast<Item::CItem*>(this)->getItemList();
        }
    }
    controller.terminate();

    // Each held item from its own directory; holders inside holders in turn.
    if (directory.empty()) {
        for (const auto& item : contained) {
            if (item) {
                item->setupAnimation(u"");
            }
        }
    }
    return true;
}

} // namespace Fenmoor::Dungeon
