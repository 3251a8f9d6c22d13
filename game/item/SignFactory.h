#pragma once

#include "engine/system/BinarySearchMap.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Item::Sign {

class CSign;

// Which signs exist: one definition per sign ID, registered by "Script/Sign/SignSetup.lua"
// through its global `addSignInfo(factory, id, directory)`, and the signs made from them, each
// filled by the "setup.lua" of its definition's directory. Filled once at start-up, only read
// afterwards; it takes no lock and keeps no sign it made.
class CSignFactory {
public:
    static constexpr const char16_t* kSetupScript = u"Script/Sign/SignSetup.lua";

    struct Info {
        uint32_t signID = 0;
        // Ends in its own separator: the sign's script is this followed by "setup.lua".
        std::u16string directory;
    };

    CSignFactory() = default;
    virtual ~CSignFactory();
    CSignFactory(const CSignFactory&) = delete;
    CSignFactory& operator=(const CSignFactory&) = delete;

    // Runs the set-up script. False when it cannot be loaded or run, a table cannot be added or
    // its `setup` is missing.
    bool setup();
    bool isLoaded() const { return m_loaded; }

    // Adds the definition, replacing the one of the same ID; false when there was one.
    bool addSignInfo(const Info& info);
    // The definition of the ID, or null.
    const Info* findSignInfo(uint32_t signID) const { return m_infos.find(signID); }

    // A new sign of the ID after its set-up script (a sign whose script failed is still
    // returned), owned by the caller; empty for an ID without a definition.
    std::shared_ptr<CSign> createSign(uint32_t signID) const;
    // The defined IDs in ascending order.
    std::vector<uint32_t> getSignIDList() const;

private:
    // The script's `addSignInfo`.
    static int addSignInfoCallback(lua_State* L);

    bool m_loaded = false;
    Tavrin::System::binary_search_map<uint32_t, Info> m_infos;
};

} // namespace Fenmoor::Item::Sign
