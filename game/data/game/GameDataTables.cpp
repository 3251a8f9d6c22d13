/*
 * Defines two constant tables: dungeon titles paired with the paths of their Lua scripts, and the
 * image paths of the cut-ins.
 */
#include "game/data/game/AttainedDungeonInfo.h"
#include "game/data/game/CutInPaths.h"

namespace Fenmoor {

const std::array<CBuiltInDungeon, kAttainedDungeonCount> kBuiltInDungeons{{
    {u"沼地の記 第一部", u"Dungeon/P01/01/001.lua"},
    {u"沼地の記 第二部", u"Dungeon/P02/01/001.lua"},
    {u"霧深き試練の迷宮", u"Dungeon/Q615/01/00/001.lua"},
    {u"果てなき泥炭の底", u"Dungeon/P99/00/00/001.lua"},
    {u"鷺の塔", u"Dungeon/R30/01/001.lua"},
    {u"終わらぬ沼の夢", u"Dungeon/R99/00/00/001.lua"},
    {u"", u""},
    {u"", u""},
    {u"", u""},
    {u"", u""},
}};

// More paths than kCutInCount would not compile, while fewer would leave null pointers at the end,
// so change the count and the list together.
const std::array<const char16_t*, kCutInCount> kCutInPaths{
    u"CutIn/PLYR.png", u"CutIn/GUID.png", u"CutIn/KEEP.png", u"CutIn/SAGE.png",
    u"CutIn/SMTH.png", u"CutIn/BARD.png", u"CutIn/FERY.png", u"CutIn/MAYR.png",
    u"CutIn/SCRB.png", u"CutIn/BOGL.png", u"CutIn/NEWT.png", u"CutIn/TOAD.png",
    u"CutIn/HERN.png", u"CutIn/REED.png", u"CutIn/MIRE.png", u"CutIn/WISP.png",
};

} // namespace Fenmoor
