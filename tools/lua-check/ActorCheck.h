#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace Tavrin::Graphics {
class ITavrinTextureManager;
}

namespace Fenmoor {
class IScriptReaderProvider;
}

namespace Fenmoor::LuaCheck {

// The actor kinds lua-check can set up: "player", "non-player", "enemy".
bool isActorKind(const std::string& kind);

// Sets an actor of the kind up from its directory ("Actor/Enemy/MOSS/MOSS01/", served by the
// script host's reader) and drives it through what the game asks of an actor's scripts: its
// look, a frame, a turn, the dungeon events, the script methods, a save and load of its script
// data and changes of look (to the Lollop's, when the data hold it, and back to its own). Script errors go to
// the installed handler, which sets `scriptFailed`; what else the game relies on and the scripts do not keep
// (a missing motion, an enemy's turn left running, a "checkAbility" answer that is not one boolean, a load
// that reads back other bytes than the save wrote) is written to `err`. True when everything held.
bool checkActor(const std::string& kind, const std::u16string& directory,
                const std::shared_ptr<IScriptReaderProvider>& provider,
                Tavrin::Graphics::ITavrinTextureManager* textureManager, const bool& scriptFailed,
                std::ostream& err);

} // namespace Fenmoor::LuaCheck
