/*
 * Looks up item IDs and display names in constant tables, one pair of arrays per category, without
 * touching any item object. An ID is turned into an index by binary search in the category's ID
 * array, and the name is then read from the name array at the same index. If the caller's category
 * has no list, the ID ranges of the lists are tried in a fixed order to find one. Nothing here is
 * changed at run time, so the lookups need no set-up call, and the spans and name pointers they
 * give out stay valid for the whole run.
 */
#include "game/item/ItemCatalog.h"

#include <algorithm>
#include <iterator>

namespace Fenmoor::Item {

namespace {

// Must stay strictly ascending, because indexInList does a binary search and getCatalogIndex takes
// the first and last entries as the range. The last digit counts the variants of one shield:
// 120011 is 木の盾 and 120014, at index 3, is 木の盾・極. The numbers have gaps, so an index cannot be
// computed from an ID.
constexpr uint32_t kShieldIDs[] = {
    120011, 120012, 120013, 120014, 120015, 120016, 120021, 120022, 120023, 120024, 120031, 120041, 120042,
    120043, 120051, 120052, 120053, 120061, 120062, 120063, 120071, 120072, 120073, 120081, 120082, 120083,
    120091, 120092, 120093, 120101, 120102, 120103, 120111, 120112, 120113, 120114, 120115, 120121, 120122,
    120123, 120131, 120132, 120133, 120141, 120142, 120143, 120151, 120152, 120153, 120154, 120161, 120162,
    120163, 120164, 120165, 120166, 120167, 120168, 120169, 120171, 120172, 120173, 120181, 120182, 120183,
    120191, 120192, 120193, 120201, 120202, 120203, 120204, 120211, 120212, 120213, 120221, 120222, 120223,
    120231, 120232, 120233, 120241, 120242, 120243, 120251, 120252, 120253, 120254, 120261, 120262, 120263,
    120271, 120272, 120273, 120281, 120282, 120283, 120284, 120285, 120286, 120301, 120302, 120303,
};
// Parallel to kShieldIDs: entry n names the ID at index n. A new shield goes into both arrays at
// the same position.
constexpr const char16_t* kShieldNames[] = {
    u"木の盾",       u"木の盾・改",   u"木の盾・真",   u"木の盾・極",   u"木の盾・祭",   u"木の盾・神",
    u"鍋蓋",         u"鍋蓋・改",     u"鍋蓋・真",     u"鍋蓋・極",     u"革の盾",       u"青銅の盾",
    u"青銅の盾・改", u"青銅の盾・真", u"鉄の盾",       u"鉄の盾・改",   u"鉄の盾・真",   u"鱗の盾",
    u"鱗の盾・改",   u"鱗の盾・真",   u"亀甲の盾",     u"亀甲の盾・改", u"亀甲の盾・真", u"銀の盾",
    u"銀の盾・改",   u"銀の盾・真",   u"風呂桶",       u"風呂桶・改",   u"風呂桶・真",   u"竹の盾",
    u"竹の盾・改",   u"竹の盾・真",   u"円盾",         u"円盾・改",     u"円盾・真",     u"円盾・極",
    u"円盾・祭",     u"鏡の盾",       u"鏡の盾・改",   u"鏡の盾・真",   u"札の盾",       u"札の盾・改",
    u"札の盾・真",   u"石の盾",       u"石の盾・改",   u"石の盾・真",   u"霜の盾",       u"霜の盾・改",
    u"霜の盾・真",   u"霜の盾・極",   u"炎の盾",       u"炎の盾・改",   u"炎の盾・真",   u"炎の盾・極",
    u"炎の盾・祭",   u"炎の盾・神",   u"炎の盾・魔",   u"炎の盾・鬼",   u"炎の盾・天",   u"日傘",
    u"日傘・改",     u"日傘・真",     u"提灯の盾",     u"提灯の盾・改", u"提灯の盾・真", u"獣皮の盾",
    u"獣皮の盾・改", u"獣皮の盾・真", u"骨の盾",       u"骨の盾・改",   u"骨の盾・真",   u"骨の盾・極",
    u"鋼の盾",       u"鋼の盾・改",   u"鋼の盾・真",   u"雲の盾",       u"雲の盾・改",   u"雲の盾・真",
    u"星の盾",       u"星の盾・改",   u"星の盾・真",   u"月の盾",       u"月の盾・改",   u"月の盾・真",
    u"大盾",         u"大盾・改",     u"大盾・真",     u"大盾・極",     u"花の盾",       u"花の盾・改",
    u"花の盾・真",   u"扇の盾",       u"扇の盾・改",   u"扇の盾・真",   u"古びた盾",     u"古びた盾・改",
    u"古びた盾・真", u"古びた盾・極", u"古びた盾・祭", u"古びた盾・神", u"英雄の盾",     u"英雄の盾・改",
    u"英雄の盾・真",
};
// Catches an entry added to only one of the two arrays. It compares lengths alone, so two names in
// swapped places still compile and give wrong names.
static_assert(std::size(kShieldIDs) == std::size(kShieldNames));

// Ascending like the shields, with variants in the last digit: 110031 to 110036 are the six forms
// of 包丁. All IDs lie within 110011 to 110355, apart from every other list's range, so the range
// search cannot confuse them with another category.
constexpr uint32_t kWeaponIDs[] = {
    110011, 110012, 110013, 110021, 110022, 110023, 110031, 110032, 110033, 110034, 110035, 110036,
    110041, 110042, 110043, 110044, 110051, 110052, 110053, 110061, 110062, 110063, 110071, 110072,
    110073, 110081, 110082, 110083, 110084, 110091, 110092, 110093, 110101, 110102, 110103, 110111,
    110112, 110113, 110114, 110121, 110122, 110123, 110131, 110132, 110133, 110134, 110141, 110142,
    110143, 110144, 110151, 110152, 110153, 110161, 110162, 110163, 110171, 110172, 110173, 110174,
    110181, 110182, 110183, 110191, 110192, 110193, 110201, 110202, 110203, 110204, 110211, 110212,
    110213, 110221, 110222, 110223, 110231, 110232, 110233, 110234, 110241, 110242, 110243, 110251,
    110252, 110253, 110254, 110255, 110261, 110262, 110263, 110264, 110265, 110271, 110272, 110273,
    110281, 110282, 110283, 110291, 110292, 110293, 110301, 110302, 110303, 110304, 110311, 110312,
    110313, 110321, 110322, 110323, 110341, 110342, 110343, 110351, 110352, 110353, 110354, 110355,
};
// Read row by row, not by column: the rows hold seven names while those of kWeaponIDs hold twelve
// IDs, so only the running position links the two.
constexpr const char16_t* kWeaponNames[] = {
    u"木刀",       u"木刀・改",   u"木刀・真", u"竹槍",         u"竹槍・改",     u"竹槍・真",   u"包丁",
    u"包丁・改",   u"包丁・真",   u"包丁・極", u"包丁・祭",     u"包丁・神",     u"鉄の剣",     u"鉄の剣・改",
    u"鉄の剣・真", u"鉄の剣・極", u"青銅の剣", u"青銅の剣・改", u"青銅の剣・真", u"長巻",       u"長巻・改",
    u"長巻・真",   u"薙刀",       u"薙刀・改", u"薙刀・真",     u"鎚",           u"鎚・改",     u"鎚・真",
    u"鎚・極",     u"斧",         u"斧・改",   u"斧・真",       u"短刀",         u"短刀・改",   u"短刀・真",
    u"鎌",         u"鎌・改",     u"鎌・真",   u"鎌・極",       u"杖",           u"杖・改",     u"杖・真",
    u"弓",         u"弓・改",     u"弓・真",   u"弓・極",       u"鞭",           u"鞭・改",     u"鞭・真",
    u"鞭・極",     u"鉄扇",       u"鉄扇・改", u"鉄扇・真",     u"銛",           u"銛・改",     u"銛・真",
    u"大剣",       u"大剣・改",   u"大剣・真", u"大剣・極",     u"細剣",         u"細剣・改",   u"細剣・真",
    u"棍棒",       u"棍棒・改",   u"棍棒・真", u"十手",         u"十手・改",     u"十手・真",   u"十手・極",
    u"鉞",         u"鉞・改",     u"鉞・真",   u"錫杖",         u"錫杖・改",     u"錫杖・真",   u"刀",
    u"刀・改",     u"刀・真",     u"刀・極",   u"太刀",         u"太刀・改",     u"太刀・真",   u"槍",
    u"槍・改",     u"槍・真",     u"槍・極",   u"槍・祭",       u"箒",           u"箒・改",     u"箒・真",
    u"箒・極",     u"箒・祭",     u"傘",       u"傘・改",       u"傘・真",       u"鍬",         u"鍬・改",
    u"鍬・真",     u"櫂",         u"櫂・改",   u"櫂・真",       u"御幣",         u"御幣・改",   u"御幣・真",
    u"御幣・極",   u"扇子",       u"扇子・改", u"扇子・真",     u"鋸",           u"鋸・改",     u"鋸・真",
    u"木槌",       u"木槌・改",   u"木槌・真", u"氷の剣",       u"氷の剣・改",   u"氷の剣・真", u"氷の剣・極",
    u"氷の剣・祭",
};
static_assert(std::size(kWeaponIDs) == std::size(kWeaponNames));

// 713 is missing, so from there on the index is one less than the distance from 700: 714 is at
// index 13, which is 祝福の札.
constexpr uint32_t kTagIDs[] = {
    700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710,
    711, 712, 714, 715, 716, 717, 718, 719, 720, 721, 722,
};
constexpr const char16_t* kTagNames[] = {
    u"炎の札",       u"氷の札",   u"雷の札",   u"風の札",   u"封印の札", u"転移の札",
    u"結界の札",     u"眠りの札", u"混乱の札", u"鈍足の札", u"倍速の札", u"識別の札",
    u"解呪の札",     u"祝福の札", u"強化の札", u"守護の札", u"透明の札", u"帰還の札",
    u"呼び寄せの札", u"爆裂の札", u"浄化の札", u"白紙の札",
};
static_assert(std::size(kTagIDs) == std::size(kTagNames));

// 210 and 223 to 225 are missing. 211 is therefore at index 10, 氷のカード, and 226 at index 22.
constexpr uint32_t kCardIDs[] = {
    200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 211, 212, 213,
    214, 215, 216, 217, 218, 219, 220, 221, 222, 226, 227, 228,
};
constexpr const char16_t* kCardNames[] = {
    u"炎のカード", u"水のカード", u"木のカード", u"金のカード",   u"土のカード", u"日のカード", u"月のカード",
    u"星のカード", u"風のカード", u"雷のカード", u"氷のカード",   u"花のカード", u"鳥のカード", u"獣のカード",
    u"魚のカード", u"虫のカード", u"夢のカード", u"影のカード",   u"光のカード", u"闇のカード", u"時のカード",
    u"鏡のカード", u"鍵のカード", u"扉のカード", u"白紙のカード",
};
static_assert(std::size(kCardIDs) == std::size(kCardNames));

// Jumps from 413 to 416, so 416 is at index 14, 聖域の壺. The whole range lies inside that of the
// drugs, which matters for the search without a category.
constexpr uint32_t kHollowIDs[] = {
    400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 416, 417, 418,
};
constexpr const char16_t* kHollowNames[] = {
    u"保存の壺",   u"合成の壺", u"識別の壺", u"変化の壺",     u"祝福の壺", u"呪いの壺",
    u"底抜けの壺", u"倉庫の壺", u"売却の壺", u"吸い出しの壺", u"強化の壺", u"手封じの壺",
    u"割れた壺",   u"冷凍の壺", u"聖域の壺", u"魔物の壺",     u"福の壺",
};
static_assert(std::size(kHollowIDs) == std::size(kHollowNames));

// The IDs go up in steps of 10, leaving out 100111 and 100231. 100121 thus follows 100101
// directly, at index 10.
constexpr uint32_t kAmuletIDs[] = {
    100011, 100021, 100031, 100041, 100051, 100061, 100071, 100081, 100091, 100101, 100121, 100131,
    100141, 100151, 100161, 100171, 100181, 100191, 100201, 100211, 100221, 100241, 100251, 100261,
    100271, 100281, 100291, 100301, 100311, 100321, 100331, 100341, 100351, 100361,
};
constexpr const char16_t* kAmuletNames[] = {
    u"力のお守り",     u"守りのお守り",     u"癒しのお守り",     u"身代わりのお守り", u"満腹のお守り",
    u"識別のお守り",   u"目覚めのお守り",   u"幸運のお守り",     u"遠見のお守り",     u"俊足のお守り",
    u"盗賊のお守り",   u"商売のお守り",     u"退魔のお守り",     u"火除けのお守り",   u"水除けのお守り",
    u"雷除けのお守り", u"毒除けのお守り",   u"呪い除けのお守り", u"眠り除けのお守り", u"混乱除けのお守り",
    u"会心のお守り",   u"反射のお守り",     u"吸収のお守り",     u"回避のお守り",     u"貫通のお守り",
    u"保存のお守り",   u"金運のお守り",     u"学問のお守り",     u"縁結びのお守り",   u"家内安全のお守り",
    u"旅路のお守り",   u"無病息災のお守り", u"大願成就のお守り", u"開運のお守り",
};
static_assert(std::size(kAmuletIDs) == std::size(kAmuletNames));

// Without gaps, so the index is the ID minus 100; the lookup still goes through the same binary
// search as for the other lists.
constexpr uint32_t kCakeIDs[] = {
    100, 101, 102, 103, 104, 105,
};
constexpr const char16_t* kCakeNames[] = {
    u"おにぎり", u"大きなおにぎり", u"焼きおにぎり", u"団子", u"饅頭", u"腐ったおにぎり",
};
static_assert(std::size(kCakeIDs) == std::size(kCakeNames));

// Two blocks in one list: 300 to 321, then 20001 to 20035, which starts at index 22 with 失敗作. The
// range test sees only the ends, 300 and 20035, so it also accepts the thousands of numbers
// between the blocks.
constexpr uint32_t kDrugIDs[] = {
    300,   301,   302,   303,   304,   305,   306,   307,   308,   309,   310,   311,   312,   313,   314,
    315,   316,   317,   318,   319,   320,   321,   20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008,
    20009, 20010, 20011, 20012, 20013, 20014, 20015, 20016, 20017, 20018, 20019, 20020, 20021, 20022, 20023,
    20024, 20025, 20026, 20027, 20028, 20029, 20030, 20031, 20032, 20033, 20034, 20035,
};
constexpr const char16_t* kDrugNames[] = {
    u"回復薬",       u"上回復薬",   u"活力の水",     u"目覚まし草湯", u"毒消し",       u"澄んだ水",
    u"力の丸薬",     u"眠り薬",     u"守りの丸薬",   u"身軽の薬",     u"鈍重の薬",     u"混沌の水",
    u"火酒",         u"千里眼の薬", u"透明薬",       u"帰還の薬",     u"忘却の薬",     u"満腹薬",
    u"霊薬",         u"清めの水",   u"気付け薬",     u"星屑の露",     u"失敗作",       u"剛力の秘薬",
    u"星の霊薬",     u"遠見の香",   u"炎の秘薬",     u"混乱の煙玉",   u"神眼の雫",     u"極・剛力の秘薬",
    u"満腹の秘薬",   u"樹脂の膏薬", u"跳躍の秘薬",   u"清浄の羽薬",   u"蜘蛛糸の秘薬", u"月光の秘薬",
    u"雪解けの秘薬", u"雷の秘薬",   u"草の丸薬",     u"黄金の練り薬", u"白花の蜜",     u"疾風の薬",
    u"夜の香",       u"眠りの煙",   u"清らかな霊水", u"千里の秘薬",   u"隠れ身の秘薬", u"帰還の秘薬",
    u"忘我の秘薬",   u"銀の練り薬", u"夜光の霊水",   u"光の雫",       u"陽光の霊薬",   u"雷光の雫",
    u"鬼火の霊水",   u"封じの壺薬", u"解き放ちの薬",
};
static_assert(std::size(kDrugIDs) == std::size(kDrugNames));

// Unbroken from 1200 to 1223, one ID per issue, in the order of the issue numbers.
constexpr uint32_t kNewspaperIDs[] = {
    1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211,
    1212, 1213, 1214, 1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223,
};
constexpr const char16_t* kNewspaperNames[] = {
    u"村の新聞 第一号",     u"村の新聞 第二号",     u"村の新聞 第三号",     u"村の新聞 第四号",
    u"村の新聞 第五号",     u"村の新聞 第六号",     u"村の新聞 第七号",     u"村の新聞 第八号",
    u"村の新聞 第九号",     u"村の新聞 第十号",     u"村の新聞 第十一号",   u"村の新聞 第十二号",
    u"村の新聞 第十三号",   u"村の新聞 第十四号",   u"村の新聞 第十五号",   u"村の新聞 第十六号",
    u"村の新聞 第十七号",   u"村の新聞 第十八号",   u"村の新聞 第十九号",   u"村の新聞 第二十号",
    u"村の新聞 第二十一号", u"村の新聞 第二十二号", u"村の新聞 第二十三号", u"村の新聞 第二十四号",
};
static_assert(std::size(kNewspaperIDs) == std::size(kNewspaperNames));

// Three blocks, starting at 10101, 10501 and 11001. 11001 comes after two blocks of six and so is
// at index 12, 蛙の脚.
constexpr uint32_t kMaterialIDs[] = {
    10101, 10102, 10103, 10104, 10105, 10106, 10501, 10502, 10503, 10504, 10505,
    10506, 11001, 11002, 11003, 11004, 11005, 11006, 11007, 11008, 11009, 11010,
    11011, 11012, 11013, 11014, 11015, 11016, 11017, 11018, 11019, 11020, 11021,
};
constexpr const char16_t* kMaterialNames[] = {
    u"青い草",     u"赤い草",     u"黄色い草",   u"白い花",     u"黒い根",   u"苦い実",   u"薬草の粉",
    u"乾いた葉",   u"練り薬の素", u"香り油",     u"濃縮エキス", u"灰色の粉", u"蛙の脚",   u"蝙蝠の羽",
    u"蛇の抜け殻", u"狐の尾毛",   u"鴉の羽根",   u"苔の塊",     u"蜘蛛の糸", u"月光石",   u"琥珀の欠片",
    u"雪解け水",   u"火山灰",     u"古木の樹脂", u"夜光茸",     u"龍の鱗片", u"人魚の涙", u"鬼火の芯",
    u"雷の結晶",   u"星見草",     u"銀の砂",     u"金の砂",     u"虹の砂",
};
static_assert(std::size(kMaterialIDs) == std::size(kMaterialNames));

// One category with views of its two arrays. It owns nothing, so the arrays must have static
// storage, and both spans must have the same length, since an index found in ids is used on names.
struct CCatalogList {
    int32_t category;
    std::span<const uint32_t> ids;
    std::span<const char16_t* const> names;
};

// Ascending by category.
constexpr CCatalogList kCatalogLists[] = {
    {1, kShieldIDs, kShieldNames},      {2, kWeaponIDs, kWeaponNames}, {3, kTagIDs, kTagNames},
    {4, kCardIDs, kCardNames},          {5, kHollowIDs, kHollowNames}, {6, kAmuletIDs, kAmuletNames},
    {8, kCakeIDs, kCakeNames},          {10, kDrugIDs, kDrugNames},    {13, kNewspaperIDs, kNewspaperNames},
    {15, kMaterialIDs, kMaterialNames},
};

// Repeats the category numbers of kCatalogLists, because the getter needs them as one contiguous
// array. No assertion ties the two together: a new category has to be added here, in kCatalogLists
// and in kRangeSearchOrder.
constexpr int32_t kCategories[] = {1, 2, 3, 4, 5, 6, 8, 10, 13, 15};

// The order in which an item without a known category is matched against the lists' ID
// ranges. The ranges overlap (the drugs' spans most of the others), so the order matters.
constexpr int32_t kRangeSearchOrder[] = {2, 1, 6, 8, 4, 3, 5, 15, 13, 10};

// Scans the few lists one after the other. The category numbers have gaps (7, 9, 11, 12 and 14
// have no list), so a category cannot serve as an index into kCatalogLists. The pointer refers to
// a constant table and never expires.
const CCatalogList* findList(int32_t category) {
    for (const CCatalogList& list : kCatalogLists) {
        if (list.category == category) {
            return &list;
        }
    }
    return nullptr;
}

// Works only on an ascending list. The result is a position in the list, valid for its ids and
// names alike.
int32_t indexInList(const CCatalogList& list, uint32_t itemID) {
    const auto found = std::lower_bound(list.ids.begin(), list.ids.end(), itemID);
    // lower_bound gives the first ID that is not smaller, which need not be the one sought: for
    // 713 it stops at 714. The end test must come first, as an ID above the last entry gives
    // end(), which must not be dereferenced.
    if (found == list.ids.end() || *found != itemID) {
        return kNotInCatalog;
    }
    return static_cast<int32_t>(found - list.ids.begin());
}

} // namespace

std::span<const int32_t> getCatalogCategories() {
    return kCategories;
}

// An unknown category gives an empty span, so a caller can loop over the result without a check
// but must not call front() on it.
std::span<const uint32_t> getCatalogItemIDs(int32_t category) {
    const CCatalogList* list = findList(category);
    return list == nullptr ? std::span<const uint32_t>() : list->ids;
}

// The category is both input and output. With a listed one, only that list is searched and the
// value is left alone, even when the item belongs to another category.
int32_t getCatalogIndex(uint32_t itemID, int32_t& category) {
    if (const CCatalogList* list = findList(category)) {
        return indexInList(*list, itemID);
    }
    // The drugs' range, 300 to 20035, encloses those of categories 5, 3, 13 and 15, so category 10
    // has to come last. Were it first, 705 would be looked up among the drugs, not found, and the
    // search would end without reaching the tags.
    for (int32_t candidate : kRangeSearchOrder) {
        // Dereferenced without a test: each category in kRangeSearchOrder must have a list, and
        // that list must not be empty, because front() and back() are read next.
        const CCatalogList& list = *findList(candidate);
        if (itemID < list.ids.front() || itemID > list.ids.back()) {
            continue;
        }
        const int32_t index = indexInList(list, itemID);
        if (index != kNotInCatalog) {
            category = candidate;
        }
        // Ends the search at the first matching range, found or not. For 713 the tags' range 700
        // to 722 matches, the ID is missing there, and the drugs are no longer tried although
        // their range contains it too.
        return index;
    }
    return kNotInCatalog;
}

// The category is a copy, so the caller does not see which one was picked. For 20001 with category
// 0, the search settles on category 10 and index 22, giving 失敗作.
const char16_t* getCatalogItemName(uint32_t itemID, int32_t category) {
    const int32_t index = getCatalogIndex(itemID, category);
    // Has to follow getCatalogIndex, which may have just replaced category 0 by the real one;
    // looked up earlier, the list would be null.
    const CCatalogList* list = findList(category);
    // kNotInCatalog needs no test of its own: it is the largest int32_t and thus fails the size
    // comparison.
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->names.size()) {
        return nullptr;
    }
    return list->names[static_cast<size_t>(index)];
}

} // namespace Fenmoor::Item
