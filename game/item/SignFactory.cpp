/*
 * Keeps one definition per sign ID and makes signs from them. setup runs a Lua script whose
 * addSignInfo calls arrive in the static callback, which recovers the factory from the call and
 * hands the parsed definition to the member of the same name. createSign then looks the ID up and
 * runs the set-up in that definition's directory, so setup has to come first: before it the map is
 * empty and createSign returns null.
 */
#include "game/item/SignFactory.h"

#include "engine/system/DebugOutput.h"
#include "game/core/script/LuaInteger.h"
#include "game/item/FactorySetup.h"
#include "game/item/Sign.h"

#include <exception>

namespace Fenmoor::Item::Sign {

CSignFactory::~CSignFactory() {
    m_infos.clear();
}

bool CSignFactory::setup() {
    // A failed run leaves m_loaded as it was and takes back no definition the script had already
    // added.
    if (!runFactorySetup(kSetupScript, this, "addSignInfo", &addSignInfoCallback)) {
        return false;
    }
    m_loaded = true;
    return true;
}

bool CSignFactory::addSignInfo(const Info& info) {
    // Looked up before the insert, since afterwards the ID would be found in either case.
    const bool added = m_infos.find(info.signID) == nullptr;
    m_infos.insert(info.signID, info);
    return added;
}

int CSignFactory::addSignInfoCallback(lua_State* L) {
    bool failed = false;
    try {
        auto* factory = static_cast<CSignFactory*>(factoryOfCall(L, u"addSignInfo"));
        Info info;
        // Without a factory or a readable directory nothing is added, and the call still returns
        // normally to the script.
        if (factory != nullptr && readDirectoryArgument(L, u"addSignInfo", info.directory)) {
            info.signID = static_cast<uint32_t>(toLuaInteger(L, 2));
            if (!factory->addSignInfo(info)) {
                Tavrin::Utility::debugPrint(u"IDが重複しています。\n");
            }
        }
    } catch (const std::exception&) {
        failed = true;
    }
    // Raised with nothing alive in this frame: Lua unwinds with longjmp.
    if (failed) {
        return luaL_error(L, "addSignInfo: out of memory");
    }
    return 0;
}

std::shared_ptr<CSign> CSignFactory::createSign(uint32_t signID) const {
    const Info* info = findSignInfo(signID);
    if (info == nullptr) {
        return nullptr;
    }
    auto sign = std::make_shared<CSign>(signID);
    // The sign keeps the definition's directory: every copy of it (an item taking the sign) runs
    // the set-up from there again.
    sign->setDataDirectory(info->directory);
    if (!sign->setup(info->directory)) {
        Tavrin::Utility::debugPrint(u"createSign: the set-up of %s failed.\n", info->directory);
    }
    return sign;
}

std::vector<uint32_t> CSignFactory::getSignIDList() const {
    std::vector<uint32_t> ids;
    ids.reserve(static_cast<size_t>(m_infos.size()));
    for (const auto& node : m_infos) {
        ids.push_back(node.key);
    }
    return ids;
}

} // namespace Fenmoor::Item::Sign
