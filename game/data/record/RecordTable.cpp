/*
 * Holds the constant data behind the records: the table of definitions and two lists of names for
 * the scripts. Nothing is computed; the three functions hand out references to arrays that exist
 * for the whole run. Position is the key in all of them: a record's id is its row, an unlock
 * type's name sits at its enum value, and a cause of death's name sits at the number that the
 * CauseOfDeath rows carry as their argument. The lists therefore have to change together with the
 * enum and the rows that count on their order.
 */
#include "game/data/record/RecordTable.h"

namespace Fenmoor::Record {

namespace {

using T = UnlockType;
using C = RecordCondition;

// The game's records. Category 1 holds the records of play, category 2 those of the story and
// the floors. The hidden flag goes to the scripts with the name, for their record list.
// Columns: identifier, display name, category, unlock type, condition family, its argument,
// hidden.
constexpr std::array<RecordDefinition, kRecordCount> kRecords = {{
    {"FirstStep", u"初めての一歩", 1, T::OnEnterTurn, C::Always, 0, false},                     // 0
    {"ThirdReturn", u"三度目の帰還", 1, T::Result, C::ResultCountEquals, 3, false},             // 1
    {"HundredthReturn", u"百度目の帰還", 1, T::Result, C::ResultCountEquals, 100, true},        // 2
    {"PeakOfGrowth", u"きわめし者", 1, T::LevelUp, C::PlayerValueAtLeast, 99, true},            // 3
    {"GreatFortune", u"大金持ち", 1, T::Result, C::RichAndFlagged, 100000, true},               // 4
    {"FirstRecord", u"旅の記録", 1, T::Script, C::Always, 0, false},                            // 5
    {"FirstPurchase", u"初めての買い物", 1, T::Script, C::Always, 0, false},                    // 6
    {"HundredJourneys", u"百の冒険", 1, T::Result, C::CounterAtLeast, 100, true},               // 7
    {"BronzeSwordPlus9", u"青銅の剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 0, false},         // 8
    {"IronSwordPlus9", u"鉄の剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 1, false},             // 9
    {"SteelSwordPlus9", u"鋼の剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 2, false},            // 10
    {"SilverSwordPlus9", u"銀の剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 3, false},           // 11
    {"OakStaffPlus9", u"樫の杖＋９", 1, T::LevelUp, C::ItemKindAtLevel, 4, false},              // 12
    {"StoneAxePlus9", u"石の斧＋９", 1, T::LevelUp, C::ItemKindAtLevel, 5, false},              // 13
    {"IronAxePlus9", u"鉄の斧＋９", 1, T::LevelUp, C::ItemKindAtLevel, 6, false},               // 14
    {"HunterBowPlus9", u"狩人の弓＋９", 1, T::LevelUp, C::ItemKindAtLevel, 7, false},           // 15
    {"LongSpearPlus9", u"長槍＋９", 1, T::LevelUp, C::ItemKindAtLevel, 8, false},               // 16
    {"DaggerPlus9", u"短剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 9, false},                  // 17
    {"SicklePlus9", u"草刈り鎌＋９", 1, T::LevelUp, C::ItemKindAtLevel, 10, false},             // 18
    {"ClubPlus9", u"棍棒＋９", 1, T::LevelUp, C::ItemKindAtLevel, 11, false},                   // 19
    {"GreatswordPlus9", u"大剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 12, false},             // 20
    {"RapierPlus9", u"細剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 13, false},                 // 21
    {"FenBladePlus9", u"湿原の刀＋９", 1, T::LevelUp, C::ItemKindAtLevel, 14, false},           // 22
    {"MistBladePlus9", u"霧の刀＋９", 1, T::LevelUp, C::ItemKindAtLevel, 15, false},            // 23
    {"BoneSwordPlus9", u"骨の剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 16, false},            // 24
    {"FlameSwordPlus9", u"炎の剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 17, false},           // 25
    {"FrostSwordPlus9", u"氷の剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 18, false},           // 26
    {"ThunderSpearPlus9", u"雷の槍＋９", 1, T::LevelUp, C::ItemKindAtLevel, 19, false},         // 27
    {"StarSwordPlus9", u"星の剣＋９", 1, T::LevelUp, C::ItemKindAtLevel, 20, true},             // 28
    {"WoodenShieldPlus9", u"木の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 21, false},         // 29
    {"LeatherShieldPlus9", u"革の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 22, false},        // 30
    {"BronzeShieldPlus9", u"青銅の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 23, false},       // 31
    {"IronShieldPlus9", u"鉄の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 24, false},           // 32
    {"SteelShieldPlus9", u"鋼の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 25, false},          // 33
    {"SilverShieldPlus9", u"銀の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 26, false},         // 34
    {"TortoiseShieldPlus9", u"亀甲の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 27, false},     // 35
    {"RoundShieldPlus9", u"丸盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 28, false},            // 36
    {"GreatShieldPlus9", u"大盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 29, false},            // 37
    {"MirrorShieldPlus9", u"鏡の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 30, false},         // 38
    {"BoneShieldPlus9", u"骨の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 31, false},           // 39
    {"FlameShieldPlus9", u"炎の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 32, false},          // 40
    {"FrostShieldPlus9", u"氷の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 33, false},          // 41
    {"ThunderShieldPlus9", u"雷の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 34, false},        // 42
    {"ReedShieldPlus9", u"葦の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 35, false},           // 43
    {"MudShieldPlus9", u"泥の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 36, false},            // 44
    {"MossShieldPlus9", u"苔の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 37, false},           // 45
    {"MistShieldPlus9", u"霧の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 38, false},           // 46
    {"MoonShieldPlus9", u"月の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 39, false},           // 47
    {"SunShieldPlus9", u"太陽の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 40, false},          // 48
    {"StarShieldPlus9", u"星の盾＋９", 1, T::LevelUp, C::ItemKindAtLevel, 41, true},            // 49
    {"WoodenAmuletPlus9", u"木の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 42, false},       // 50
    {"StoneAmuletPlus9", u"石の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 43, false},        // 51
    {"CopperAmuletPlus9", u"銅の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 44, false},       // 52
    {"SilverAmuletPlus9", u"銀の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 45, false},       // 53
    {"GoldAmuletPlus9", u"金の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 46, false},         // 54
    {"JadeAmuletPlus9", u"翡翠の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 47, false},       // 55
    {"AmberAmuletPlus9", u"琥珀の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 48, false},      // 56
    {"PearlAmuletPlus9", u"真珠の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 49, false},      // 57
    {"CrystalAmuletPlus9", u"水晶の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 50, false},    // 58
    {"BoneAmuletPlus9", u"骨の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 51, false},         // 59
    {"FeatherAmuletPlus9", u"羽の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 52, false},      // 60
    {"ScaleAmuletPlus9", u"鱗の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 53, false},        // 61
    {"FangAmuletPlus9", u"牙の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 54, false},         // 62
    {"HornAmuletPlus9", u"角の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 55, false},         // 63
    {"ReedAmuletPlus9", u"葦の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 56, false},         // 64
    {"MossAmuletPlus9", u"苔の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 57, false},         // 65
    {"MistAmuletPlus9", u"霧の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 58, false},         // 66
    {"MoonAmuletPlus9", u"月の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 59, false},         // 67
    {"SunAmuletPlus9", u"太陽の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 60, false},        // 68
    {"StarAmuletPlus9", u"星の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 61, true},          // 69
    {"MarshAmuletPlus9", u"沼の護符＋９", 1, T::LevelUp, C::ItemKindAtLevel, 62, true},         // 70
    {"CollectCategory08", u"収集の証・八", 1, T::TakeItem, C::CollectionComplete, 8, false},    // 71
    {"CollectCategory10", u"収集の証・十", 1, T::TakeItem, C::CollectionComplete, 10, false},   // 72
    {"CollectCategory03", u"収集の証・三", 1, T::TakeItem, C::CollectionComplete, 3, false},    // 73
    {"CollectCategory02", u"収集の証・二", 1, T::TakeItem, C::CollectionComplete, 2, false},    // 74
    {"CollectCategory01", u"収集の証・一", 1, T::TakeItem, C::CollectionComplete, 1, false},    // 75
    {"CollectCategory04", u"収集の証・四", 1, T::TakeItem, C::CollectionComplete, 4, false},    // 76
    {"CollectCategory05", u"収集の証・五", 1, T::TakeItem, C::CollectionComplete, 5, false},    // 77
    {"CollectCategory06", u"収集の証・六", 1, T::TakeItem, C::CollectionComplete, 6, false},    // 78
    {"CollectCategory15", u"収集の証・十五", 1, T::TakeItem, C::CollectionComplete, 15, false}, // 79
    {"CollectCategory13", u"収集の証・十三", 1, T::TakeItem, C::CollectionComplete, 13, false}, // 80
    {"UseCategory04", u"使用の証・四", 1, T::UseItem, C::UseComplete, 4, false},                // 81
    {"UseCategory10", u"使用の証・十", 1, T::UseItem, C::UseComplete, 10, false},               // 82
    {"UseCategory03", u"使用の証・三", 1, T::UseItem, C::UseComplete, 3, false},                // 83
    {"CollectCategory00", u"完全なる図鑑", 1, T::TakeItem, C::CollectionComplete, 0, true},     // 84
    {"SecretRecipe", u"秘伝の書", 1, T::Script, C::Always, 0, true},                            // 85
    {"MasterBlender", u"合成の極み", 1, T::ItemBlend, C::Never, 0, true},                       // 86
    {"StorageKeeper", u"倉庫番", 1, T::Script, C::Always, 0, true},                             // 87
    {"DiedByEnemy", u"魔物に倒れる", 1, T::Result, C::CauseOfDeath, 0, true},                   // 88
    {"DiedByBoss", u"主に倒れる", 1, T::Result, C::CauseOfDeath, 1, true},                      // 89
    {"DiedByTrap", u"罠に倒れる", 1, T::Result, C::CauseOfDeath, 2, true},                      // 90
    {"DiedByStarvation", u"飢えに倒れる", 1, T::Result, C::CauseOfDeath, 3, true},              // 91
    {"DiedByDrowning", u"沼に沈む", 1, T::Result, C::CauseOfDeath, 4, true},                    // 92
    {"DiedByFall", u"奈落に落ちる", 1, T::Result, C::CauseOfDeath, 5, true},                    // 93
    {"DiedByFire", u"炎に焼かれる", 1, T::Result, C::CauseOfDeath, 6, true},                    // 94
    {"DiedByHeat", u"熱にうなされる", 1, T::Result, C::CauseOfDeath, 7, true},                  // 95
    {"DiedByExplosion", u"爆発に巻き込まれる", 1, T::Result, C::CauseOfDeath, 8, true},         // 96
    {"DiedByPoison", u"毒に倒れる", 1, T::Result, C::CauseOfDeath, 9, true},                    // 97
    {"DiedByCurse", u"呪いに倒れる", 1, T::Result, C::CauseOfDeath, 10, true},                  // 98
    {"DiedByThrown", u"飛んできた物に倒れる", 1, T::Result, C::CauseOfDeath, 11, true},         // 99
    {"DiedByMagic", u"魔法に倒れる", 1, T::Result, C::CauseOfDeath, 12, true},                  // 100
    {"DiedByAlly", u"仲間に倒れる", 1, T::Result, C::CauseOfDeath, 13, true},                   // 101
    {"DiedByOwnItem", u"自らの道具に倒れる", 1, T::Result, C::CauseOfDeath, 14, true},          // 102
    {"DiedByShopkeeper", u"店主の怒りに触れる", 1, T::Result, C::CauseOfDeath, 15, true},       // 103
    {"DiedByMonsterHouse", u"魔物の巣に倒れる", 1, T::Result, C::CauseOfDeath, 16, true},       // 104
    {"DiedByGhost", u"亡霊に倒れる", 1, T::Result, C::CauseOfDeath, 17, true},                  // 105
    {"DiedByFrozen", u"凍えて倒れる", 1, T::Result, C::CauseOfDeath, 18, true},                 // 106
    {"DiedByUnknown", u"謎の力に倒れる", 1, T::Result, C::CauseOfDeath, 19, true},              // 107
    {"FenTrialCleared", u"湿原の試練を越えて", 2, T::Script, C::Always, 0, true},               // 108
    {"MistTowerCleared", u"霧の塔を越えて", 2, T::Script, C::Always, 0, true},                  // 109
    {"OldWellCleared", u"古き井戸を越えて", 2, T::Script, C::Always, 0, true},                  // 110
    {"AbyssReached", u"深淵の底へ", 2, T::Script, C::Always, 0, true},                          // 111
    {"WanderingMerchant", u"旅の商人", 2, T::Script, C::Always, 0, true},                       // 112
    {"SageMet", u"賢者との出会い", 2, T::Script, C::Always, 0, true},                           // 113
    {"TrueEnding", u"真実の結末", 2, T::Script, C::Always, 0, true},                            // 114
    {"EmptyHanded", u"手ぶらの踏破", 2, T::Script, C::Always, 0, true},                         // 115
    {"SwiftAsWind", u"疾風の踏破", 2, T::Script, C::Always, 0, true},                           // 116
    {"Bloodless", u"無血の踏破", 2, T::Script, C::Always, 0, true},                             // 117
    {"EveryCorner", u"隅々まで", 2, T::Script, C::Always, 0, true},                             // 118
    {"MapComplete", u"地図の完成", 2, T::Script, C::Always, 0, true},                           // 119
    {"Bookworm", u"書物の虫", 2, T::Script, C::Always, 0, true},                                // 120
    {"MovieWatched", u"映像の記録", 2, T::Script, C::Always, 0, true},                          // 121
    {"Besieged", u"四面楚歌", 2, T::OnEnterTurn, C::CrowdedByGroup, 44, true},                  // 122
    {"FirstDish", u"初めての料理", 2, T::Script, C::Always, 0, true},                           // 123
    {"MonsterTamer", u"魔物使い", 2, T::Script, C::Always, 0, true},                            // 124
    {"HundredFloors", u"百階踏破", 2, T::Script, C::Always, 0, true},                           // 125
    {"SecretRoom", u"隠し部屋", 2, T::Script, C::Always, 0, true},                              // 126
    {"LuckyCharm", u"幸運のお守り", 2, T::ChangeFloor, C::MarkedItemCarried, 0, true},          // 127
    {"RivalDefeated", u"宿敵を討つ", 2, T::Script, C::Always, 0, true},                         // 128
    {"FriendRescued", u"友を救う", 2, T::Script, C::Always, 0, true},                           // 129
    {"LostEverything", u"すべてを失って", 2, T::Script, C::Always, 0, true},                    // 130
    {"GoldenCake", u"黄金の菓子", 2, T::Script, C::Always, 0, true},                            // 131
    {"LastWords", u"最期の言葉", 2, T::Script, C::Always, 0, true},                             // 132
    {"MonsterHouse01", u"魔物の巣・其の一", 2, T::MonsterHouse, C::MonsterHouse, 133, true},    // 133
    {"MonsterHouse02", u"魔物の巣・其の二", 2, T::MonsterHouse, C::MonsterHouse, 134, true},    // 134
    {"MonsterHouse03", u"魔物の巣・其の三", 2, T::MonsterHouse, C::MonsterHouse, 135, true},    // 135
    {"MonsterHouse04", u"魔物の巣・其の四", 2, T::MonsterHouse, C::MonsterHouse, 136, true},    // 136
    {"MonsterHouse05", u"魔物の巣・其の五", 2, T::MonsterHouse, C::MonsterHouse, 137, true},    // 137
    {"MonsterHouse06", u"魔物の巣・其の六", 2, T::MonsterHouse, C::MonsterHouse, 138, true},    // 138
    {"MonsterHouse07", u"魔物の巣・其の七", 2, T::MonsterHouse, C::MonsterHouse, 139, true},    // 139
    {"MonsterHouse08", u"魔物の巣・其の八", 2, T::MonsterHouse, C::MonsterHouse, 140, true},    // 140
    {"MonsterHouse09", u"魔物の巣・其の九", 2, T::MonsterHouse, C::MonsterHouse, 141, true},    // 141
    {"MonsterHouse10", u"魔物の巣・其の十", 2, T::MonsterHouse, C::MonsterHouse, 142, true},    // 142
    {"MonsterHouse11", u"魔物の巣・其の十一", 2, T::MonsterHouse, C::MonsterHouse, 143, true},  // 143
    {"MonsterHouse12", u"魔物の巣・其の十二", 2, T::MonsterHouse, C::MonsterHouse, 144, true},  // 144
    {"MonsterHouse13", u"魔物の巣・其の十三", 2, T::MonsterHouse, C::MonsterHouse, 145, true},  // 145
    {"MonsterHouse14", u"魔物の巣・其の十四", 2, T::MonsterHouse, C::MonsterHouse, 146, true},  // 146
    {"MonsterHouse15", u"魔物の巣・其の十五", 2, T::MonsterHouse, C::MonsterHouse, 147, true},  // 147
    {"MonsterHouse16", u"魔物の巣・其の十六", 2, T::MonsterHouse, C::MonsterHouse, 148, true},  // 148
    {"MonsterHouse17", u"魔物の巣・其の十七", 2, T::MonsterHouse, C::MonsterHouse, 149, true},  // 149
    {"RecordMaster", u"記録の達人", 2, T::Script, C::Always, 0, true},                          // 150
}};

// Indexed by the value of UnlockType, so the order here must follow the enum: ChangeFloor is 5 and
// its name is the sixth string. The size comes from the enum as Max + 1, now 11. A type added
// before Max raises the size by itself, and its name must then go in at the same position. A
// forgotten string is no compile error: the array would end in a null pointer and the names after
// the gap would sit one place too low. One string too many does fail to compile.
constexpr std::array<const char*, kUnlockTypeCount> kUnlockTypeNames = {
    "OnEnterTurn", "Result", "LevelUp",      "TakeItem", "UseItem", "ChangeFloor",
    "ItemBlend",   "OnDead", "MonsterHouse", "Script",   "Max",
};

// Position is the cause number that the CauseOfDeath rows carry as their argument. "Trap" is at 2
// and row 90 has argument 2; "Frozen" is at 18 and row 106 has argument 18. Putting a name in the
// middle would shift the later ones away from their rows. The size, kCauseOfDeathCount, is a plain
// 21 that does not follow from an enum, so it has to be raised by hand with a new name.
// "MonsterHouse" is at 16 here but at 8 among the unlock types: the two numberings are unrelated.
constexpr std::array<const char*, kCauseOfDeathCount> kCauseOfDeathTypes = {
    "Enemy",   "Boss",       "Trap",         "Starvation", "Drowning", "Fall",    "Fire",
    "Heat",    "Explosion",  "Poison",       "Curse",      "Thrown",   "Magic",   "Ally",
    "OwnItem", "Shopkeeper", "MonsterHouse", "Ghost",      "Frozen",   "Unknown", "Max",
};

} // namespace

// The row number is the record's id, and other code relies on it: the notice queue carries ids,
// and the unlock bits are numbered by them. Record 122, for example, is bit 2 of byte 15, since
// 122 = 15 * 8 + 2. A row inserted or removed in the middle would give every later record its
// neighbour's bit, so a new record belongs at the end, with kRecordCount raised to match. There is
// room: the last record, 150, uses bit 6 of byte 18, while the 96 bytes hold 768 bits.
const std::array<RecordDefinition, kRecordCount>& getRecordTable() {
    // What a row's argument means depends on its condition, and several blocks of rows follow a
    // pattern that an edit has to keep. Rows 8 to 70 (ItemKindAtLevel) have the row number minus
    // 8: row 28 has 20, row 70 has 62. Rows 88 to 107 (CauseOfDeath) have the row number minus 88.
    // Rows 133 to 149 (MonsterHouse) repeat the row number itself. The collection and use rows, 71
    // to 84, follow no such rule: row 71 has 8 and row 84 has 0, so their arguments must be read
    // from the row.
    return kRecords;
}

// The array includes the closing "Max", so a loop over it meets 11 names, of which the first 10
// are kinds of event. To name a type, index with its value cast to an integer: UnlockType::Script
// is 9 and gives "Script". The index is not checked by operator[], so a number from elsewhere has
// to be compared with kUnlockTypeCount first.
const std::array<const char*, kUnlockTypeCount>& getUnlockTypeNames() {
    // The array is constexpr and the strings are literals, so both are ready before any dynamic
    // initialisation runs and stay valid until the program ends. Callers may keep the reference or
    // the pointers, must not free them, and need no lock to read them, since nothing writes to
    // them.
    return kUnlockTypeNames;
}

// To get from a cause to its record, add 88: "Poison" is at 9 and its record is row 97. This holds
// for 0 to 19 only. "Max" at 20 is no cause, and 88 + 20 = 108 is already a Script record of
// category 2, so a loop that pairs causes with records must stop before the last element.
const std::array<const char*, kCauseOfDeathCount>& getCauseOfDeathTypes() {
    // The array's size is part of the return type, so raising kCauseOfDeathCount also changes the
    // type of this function and of any variable that spells it out. As with the unlock names, a
    // count raised without a new string still compiles and leaves a null pointer at the end.
    return kCauseOfDeathTypes;
}

} // namespace Fenmoor::Record
