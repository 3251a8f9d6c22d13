/*
 * Holds the recipe rows and the product list as constant tables and answers every lookup by a
 * linear scan over them. Mixing two items packs their IDs into one word per order, searches the
 * rows for either word, then turns the product's ID into its product-list index to set the
 * recipe-known flag. Row indices and product indices are separate numberings and must not be
 * swapped. The tables never change at run time; the only state written is the flag in the caller's
 * game data.
 */
#include "game/item/RecipeInfo.h"

#include <iterator>

namespace Fenmoor::Item {

namespace {

// Packs two IDs into one word: pair(305, 10105) is 0x0131 in the high half and 0x2779 in the low
// half, 0x01312779. Nothing is masked, so both IDs must fit in 16 bits; a larger second ID would
// spill into the first.
constexpr uint32_t pair(uint32_t first, uint32_t second) {
    return (first << 16) | second;
}

// N is deduced from the array, so the stored count cannot drift from the pairs. Only a pointer is
// kept, which is why the pairs have to be named arrays with static lifetime. An array cannot have
// zero elements, so a row without a real pair carries the placeholder and a count of 1.
template <size_t N>
constexpr CRecipeInfo row(uint32_t productID, const char* name, const uint32_t (&pairs)[N]) {
    return CRecipeInfo{name, productID, pairs, static_cast<int32_t>(N)};
}

// Ingredient pairs of each row: first ID in the high half, second in the low half.
constexpr uint32_t kPairs300[] = {pair(305, 10105), pair(312, 10504), pair(10105, 10501), pair(301, 10506),
                                  pair(305, 20001)};
constexpr uint32_t kPairs301[] = {pair(300, 10501), pair(10101, 10105), pair(300, 300), pair(302, 312)};
constexpr uint32_t kPairs302[] = {pair(300, 10103), pair(300, 303), pair(10103, 10105), pair(303, 10103),
                                  pair(303, 10501)};
constexpr uint32_t kPairs303[] = {pair(10101, 10103), pair(10104, 10504), pair(20001, 10504)};
constexpr uint32_t kPairs304[] = {pair(307, 307), pair(307, 10501), pair(307, 20001), pair(307, 10106)};
// 305 serves as an ingredient in many rows but comes from no mix, so it has a row for its name and
// no place in kProductItemIDs. The other placeholder rows are absent from that list too, except
// 20001.
constexpr uint32_t kPairs305[] = {kPlaceholderPair};
constexpr uint32_t kPairs306[] = {pair(11003, 313), pair(11003, 10505), pair(11003, 11003)};
constexpr uint32_t kPairs307[] = {pair(10501, 305), pair(10501, 10101), pair(304, 20001)};
constexpr uint32_t kPairs308[] = {pair(11015, 10501), pair(11015, 10505)};
constexpr uint32_t kPairs309[] = {pair(11014, 305), pair(11014, 10101), pair(11014, 11014),
                                  pair(300, 20001), pair(10103, 20001), pair(10103, 305)};
constexpr uint32_t kPairs310[] = {pair(316, 10504), pair(11016, 305), pair(11016, 10101), pair(11016, 10505),
                                  pair(301, 20001)};
// The failed mixture is an ordinary ingredient: two of 20001 give 311.
constexpr uint32_t kPairs311[] = {pair(20001, 20001), pair(20001, 10501), pair(10106, 10104),
                                  pair(10506, 20001)};
constexpr uint32_t kPairs312[] = {pair(300, 10504), pair(10104, 305), pair(10104, 20001), pair(10104, 10104)};
constexpr uint32_t kPairs313[] = {pair(10504, 306), pair(11006, 20001), pair(11006, 10101)};
constexpr uint32_t kPairs314[] = {pair(20001, 11001), pair(312, 11001), pair(311, 11001)};
constexpr uint32_t kPairs315[] = {pair(20001, 10102), pair(319, 11001), pair(304, 10104)};
constexpr uint32_t kPairs316[] = {pair(310, 20001), pair(310, 10504), pair(304, 312)};
constexpr uint32_t kPairs317[] = {pair(20001, 10106), pair(10106, 10106)};
constexpr uint32_t kPairs318[] = {kPlaceholderPair};
// Either of 305 and 10101 with one of 10503, 10505 and 314, which makes six pairs.
constexpr uint32_t kPairs319[] = {pair(305, 10503),   pair(10101, 10503), pair(305, 10505),
                                  pair(10101, 10505), pair(305, 314),     pair(10101, 314)};
constexpr uint32_t kPairs320[] = {pair(300, 10105), pair(301, 10105), pair(300, 10106), pair(301, 10106)};
constexpr uint32_t kPairs321[] = {kPlaceholderPair};
constexpr uint32_t kPairs10101[] = {kPlaceholderPair};
constexpr uint32_t kPairs10102[] = {kPlaceholderPair};
constexpr uint32_t kPairs10103[] = {kPlaceholderPair};
constexpr uint32_t kPairs10104[] = {kPlaceholderPair};
constexpr uint32_t kPairs10105[] = {kPlaceholderPair};
constexpr uint32_t kPairs10106[] = {kPlaceholderPair};
// 10102 is the common ingredient of four neighbouring rows: with 10103 it gives 10501, with 10106
// 10503, with 10105 10504 and with 10104 10506. 10502 has no such pair.
constexpr uint32_t kPairs10501[] = {pair(10102, 10103)};
constexpr uint32_t kPairs10502[] = {kPlaceholderPair};
constexpr uint32_t kPairs10503[] = {pair(10102, 10106)};
constexpr uint32_t kPairs10504[] = {pair(10102, 10105)};
// Every combination of 10501, 10503, 10504 and 10506, an item with itself included: 4 equal pairs
// and 6 mixed ones. Each is listed in one order only, because the search tries both.
constexpr uint32_t kPairs10505[] = {
    pair(10501, 10501), pair(10501, 10506), pair(10501, 10503), pair(10501, 10504), pair(10506, 10506),
    pair(10506, 10503), pair(10506, 10504), pair(10503, 10503), pair(10503, 10504), pair(10504, 10504)};
constexpr uint32_t kPairs10506[] = {pair(10102, 10104)};
constexpr uint32_t kPairs11001[] = {kPlaceholderPair};
constexpr uint32_t kPairs11002[] = {kPlaceholderPair};
constexpr uint32_t kPairs11003[] = {kPlaceholderPair};
constexpr uint32_t kPairs11004[] = {kPlaceholderPair};
constexpr uint32_t kPairs11005[] = {kPlaceholderPair};
constexpr uint32_t kPairs11006[] = {kPlaceholderPair};
constexpr uint32_t kPairs11007[] = {kPlaceholderPair};
constexpr uint32_t kPairs11008[] = {kPlaceholderPair};
constexpr uint32_t kPairs11009[] = {kPlaceholderPair};
constexpr uint32_t kPairs11010[] = {kPlaceholderPair};
constexpr uint32_t kPairs11011[] = {kPlaceholderPair};
constexpr uint32_t kPairs11012[] = {kPlaceholderPair};
constexpr uint32_t kPairs11013[] = {kPlaceholderPair};
constexpr uint32_t kPairs11014[] = {kPlaceholderPair};
constexpr uint32_t kPairs11015[] = {kPlaceholderPair};
constexpr uint32_t kPairs11016[] = {kPlaceholderPair};
constexpr uint32_t kPairs11017[] = {kPlaceholderPair};
constexpr uint32_t kPairs11018[] = {kPlaceholderPair};
constexpr uint32_t kPairs11019[] = {kPlaceholderPair};
// Start of a chain: two of 11019 give 11020, and 11020 with 11019 or with another 11020 gives
// 11021.
constexpr uint32_t kPairs11020[] = {pair(11019, 11019)};
constexpr uint32_t kPairs11021[] = {pair(11019, 11020), pair(11020, 11020)};
// No pair leads here; 20001 is what the search returns when nothing matches. The row is still
// needed so that its name can be found.
constexpr uint32_t kPairs20001[] = {kPlaceholderPair};
constexpr uint32_t kPairs20002[] = {pair(305, 11005), pair(10101, 11005), pair(10505, 11005)};
constexpr uint32_t kPairs20003[] = {pair(320, 321), pair(10505, 321)};
constexpr uint32_t kPairs20004[] = {pair(315, 316), pair(315, 10501)};
constexpr uint32_t kPairs20005[] = {pair(312, 11004), pair(10505, 11004)};
constexpr uint32_t kPairs20006[] = {pair(311, 307), pair(311, 10503)};
constexpr uint32_t kPairs20007[] = {pair(313, 306)};
constexpr uint32_t kPairs20008[] = {pair(20002, 10505)};
constexpr uint32_t kPairs20009[] = {pair(317, 11009), pair(10505, 11009)};
constexpr uint32_t kPairs20010[] = {pair(10101, 11012), pair(10505, 11012)};
constexpr uint32_t kPairs20011[] = {pair(10505, 11001)};
constexpr uint32_t kPairs20012[] = {pair(319, 11002), pair(10505, 11002)};
constexpr uint32_t kPairs20013[] = {pair(319, 11007), pair(10505, 11007)};
constexpr uint32_t kPairs20014[] = {pair(10505, 11008)};
constexpr uint32_t kPairs20015[] = {pair(11010, 10505)};
constexpr uint32_t kPairs20016[] = {pair(300, 11017), pair(301, 11017), pair(10505, 11017)};
constexpr uint32_t kPairs20017[] = {pair(305, 10102), pair(10101, 10102)};
constexpr uint32_t kPairs20018[] = {pair(10103, 10103), pair(10103, 10501), pair(10103, 10505)};
constexpr uint32_t kPairs20019[] = {pair(305, 10106), pair(10501, 10106), pair(10105, 10106), pair(300, 317),
                                    pair(301, 317)};
constexpr uint32_t kPairs20020[] = {pair(309, 309), pair(309, 10501), pair(309, 11014), pair(10505, 11014)};
constexpr uint32_t kPairs20021[] = {pair(319, 10106), pair(20023, 10106), pair(317, 10506)};
constexpr uint32_t kPairs20022[] = {pair(10504, 307), pair(20023, 20001), pair(304, 10504), pair(304, 10506)};
constexpr uint32_t kPairs20023[] = {pair(319, 319), pair(319, 10501), pair(319, 304)};
constexpr uint32_t kPairs20024[] = {pair(10506, 313), pair(313, 313), pair(313, 20001), pair(313, 11001)};
constexpr uint32_t kPairs20025[] = {pair(10506, 314), pair(314, 314), pair(314, 20001), pair(314, 11001)};
constexpr uint32_t kPairs20026[] = {pair(10506, 315), pair(315, 315), pair(315, 20001), pair(20023, 11001)};
constexpr uint32_t kPairs20027[] = {pair(10506, 316), pair(316, 316), pair(316, 20001), pair(316, 11001)};
constexpr uint32_t kPairs20028[] = {pair(11018, 10103), pair(11018, 10503), pair(11018, 10505)};
constexpr uint32_t kPairs20029[] = {pair(20023, 11013)};
constexpr uint32_t kPairs20030[] = {pair(20029, 10503)};
// Needs two earlier results: 20023 and 11013 give 20029, 20029 and 10503 give 20030, and those two
// products together give 20031.
constexpr uint32_t kPairs20031[] = {pair(20029, 20030)};
constexpr uint32_t kPairs20032[] = {pair(20030, 11016)};
constexpr uint32_t kPairs20033[] = {pair(20023, 11011)};
constexpr uint32_t kPairs20034[] = {kPlaceholderPair};
// 20034 is itself a placeholder row, so no mix supplies this ingredient.
constexpr uint32_t kPairs20035[] = {pair(20034, 20018)};

// Row order matters twice: it is the numbering findRecipeIndex returns, and it decides which
// product wins if the same pair is ever entered in two rows. Names are plain char literals, so
// they are UTF-8 only if the compiler's execution character set is.
constexpr CRecipeInfo kRecipeInfos[] = {
    row(300, "回復薬", kPairs300),
    row(301, "上回復薬", kPairs301),
    row(302, "活力の水", kPairs302),
    row(303, "目覚まし草湯", kPairs303),
    row(304, "毒消し", kPairs304),
    row(305, "澄んだ水", kPairs305),
    row(306, "力の丸薬", kPairs306),
    row(307, "眠り薬", kPairs307),
    row(308, "守りの丸薬", kPairs308),
    row(309, "身軽の薬", kPairs309),
    row(310, "鈍重の薬", kPairs310),
    row(311, "混沌の水", kPairs311),
    row(312, "火酒", kPairs312),
    row(313, "千里眼の薬", kPairs313),
    row(314, "透明薬", kPairs314),
    row(315, "帰還の薬", kPairs315),
    row(316, "忘却の薬", kPairs316),
    row(317, "満腹薬", kPairs317),
    row(318, "霊薬", kPairs318),
    row(319, "清めの水", kPairs319),
    row(320, "気付け薬", kPairs320),
    row(321, "星屑の露", kPairs321),
    row(10101, "青い草", kPairs10101),
    row(10102, "赤い草", kPairs10102),
    row(10103, "黄色い草", kPairs10103),
    row(10104, "白い花", kPairs10104),
    row(10105, "黒い根", kPairs10105),
    row(10106, "苦い実", kPairs10106),
    row(10501, "薬草の粉", kPairs10501),
    row(10502, "乾いた葉", kPairs10502),
    row(10503, "練り薬の素", kPairs10503),
    row(10504, "香り油", kPairs10504),
    row(10505, "濃縮エキス", kPairs10505),
    row(10506, "灰色の粉", kPairs10506),
    row(11001, "蛙の脚", kPairs11001),
    row(11002, "蝙蝠の羽", kPairs11002),
    row(11003, "蛇の抜け殻", kPairs11003),
    row(11004, "狐の尾毛", kPairs11004),
    row(11005, "鴉の羽根", kPairs11005),
    row(11006, "苔の塊", kPairs11006),
    row(11007, "蜘蛛の糸", kPairs11007),
    row(11008, "月光石", kPairs11008),
    row(11009, "琥珀の欠片", kPairs11009),
    row(11010, "雪解け水", kPairs11010),
    row(11011, "火山灰", kPairs11011),
    row(11012, "古木の樹脂", kPairs11012),
    row(11013, "夜光茸", kPairs11013),
    row(11014, "龍の鱗片", kPairs11014),
    row(11015, "人魚の涙", kPairs11015),
    row(11016, "鬼火の芯", kPairs11016),
    row(11017, "雷の結晶", kPairs11017),
    row(11018, "星見草", kPairs11018),
    row(11019, "銀の砂", kPairs11019),
    row(11020, "金の砂", kPairs11020),
    row(11021, "虹の砂", kPairs11021),
    row(20001, "失敗作", kPairs20001),
    row(20002, "剛力の秘薬", kPairs20002),
    row(20003, "星の霊薬", kPairs20003),
    row(20004, "遠見の香", kPairs20004),
    row(20005, "炎の秘薬", kPairs20005),
    row(20006, "混乱の煙玉", kPairs20006),
    row(20007, "神眼の雫", kPairs20007),
    row(20008, "極・剛力の秘薬", kPairs20008),
    row(20009, "満腹の秘薬", kPairs20009),
    row(20010, "樹脂の膏薬", kPairs20010),
    row(20011, "跳躍の秘薬", kPairs20011),
    row(20012, "清浄の羽薬", kPairs20012),
    row(20013, "蜘蛛糸の秘薬", kPairs20013),
    row(20014, "月光の秘薬", kPairs20014),
    row(20015, "雪解けの秘薬", kPairs20015),
    row(20016, "雷の秘薬", kPairs20016),
    row(20017, "草の丸薬", kPairs20017),
    row(20018, "黄金の練り薬", kPairs20018),
    row(20019, "白花の蜜", kPairs20019),
    row(20020, "疾風の薬", kPairs20020),
    row(20021, "夜の香", kPairs20021),
    row(20022, "眠りの煙", kPairs20022),
    row(20023, "清らかな霊水", kPairs20023),
    row(20024, "千里の秘薬", kPairs20024),
    row(20025, "隠れ身の秘薬", kPairs20025),
    row(20026, "帰還の秘薬", kPairs20026),
    row(20027, "忘我の秘薬", kPairs20027),
    row(20028, "銀の練り薬", kPairs20028),
    row(20029, "夜光の霊水", kPairs20029),
    row(20030, "光の雫", kPairs20030),
    row(20031, "陽光の霊薬", kPairs20031),
    row(20032, "雷光の雫", kPairs20032),
    row(20033, "鬼火の霊水", kPairs20033),
    row(20034, "封じの壺薬", kPairs20034),
    row(20035, "解き放ちの薬", kPairs20035),
};

// A position here is the number of a recipe-known flag, so inserting, removing or reordering IDs
// makes existing flags refer to other products. Rows that cannot be made are left out, which
// shifts the numbering against the rows: 306 is row 6 but product 5.
constexpr uint16_t kProductItemIDs[] = {
    300,   301,   302,   303,   304,   306,   307,   308,   309,   310,   311,   312,   313,   314,   315,
    316,   317,   319,   320,   10501, 10503, 10504, 10505, 10506, 11020, 11021, 20001, 20002, 20003, 20004,
    20005, 20006, 20007, 20008, 20009, 20010, 20011, 20012, 20013, 20014, 20015, 20016, 20017, 20018, 20019,
    20020, 20021, 20022, 20023, 20024, 20025, 20026, 20027, 20028, 20029, 20030, 20031, 20032, 20033, 20035,
};

// These stop the build when a table changes size, as a reminder that the counts are stated in the
// header too. They do not check that each product has a row.
static_assert(std::size(kRecipeInfos) == 90);
static_assert(std::size(kProductItemIDs) == 60);

} // namespace

// The span views the static table without copying it, so it stays valid for the whole run.
std::span<const CRecipeInfo> getRecipeInfoList() {
    return kRecipeInfos;
}

std::span<const uint16_t> getProductItemIDList() {
    return kProductItemIDs;
}

// The sign has to be tested before indexing, since an unknown ID yields -1. A non-null result
// points into the static table; callers may keep it and must not free it.
const CRecipeInfo* findRecipeInfo(uint32_t itemID) {
    const int32_t index = findRecipeIndex(itemID);
    return index < 0 ? nullptr : &kRecipeInfos[index];
}

const char* getRecipeItemName(uint32_t itemID) {
    const CRecipeInfo* info = findRecipeInfo(itemID);
    return info == nullptr ? nullptr : info->name;
}

// The first match wins, so a second row for the same product would never be found by ID. The IDs
// need not be sorted: 10101 follows 321 and is row 22.
int32_t findRecipeIndex(uint32_t itemID) {
    for (size_t i = 0; i < std::size(kRecipeInfos); ++i) {
        if (kRecipeInfos[i].productID == itemID) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Gives -1 for an item that has a row but cannot be made, such as 305, so a valid row index does
// not imply a product index.
int32_t findProductIndex(uint32_t itemID) {
    for (size_t i = 0; i < std::size(kProductItemIDs); ++i) {
        if (kProductItemIDs[i] == itemID) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

uint32_t getProductionItemID(uint32_t firstItemID, uint32_t secondItemID, IGameData* gameData) {
    // One key for each order of the two items. Mixing 10105 with 305 makes key1 0x01312779, the
    // first pair of row 300. The shift drops the upper bits of the one ID and the mask those of
    // the other, so 65836 counts as 300. Two equal items give equal keys. Real IDs must stay below
    // 65535, because two of that value would form the placeholder word.
    const uint32_t key1 = (secondItemID << 16) | (firstItemID & 0xFFFFu);
    const uint32_t key2 = (firstItemID << 16) | (secondItemID & 0xFFFFu);
    for (const CRecipeInfo& info : kRecipeInfos) {
        for (int32_t j = 0; j < info.pairCount; ++j) {
            if (info.pairs[j] != key1 && info.pairs[j] != key2) {
                continue;
            }
            // A product missing from the product list, or a null gameData, only skips the flag;
            // the product is returned either way. Setting a flag that is already set is harmless,
            // so repeated mixes need no check.
            const int32_t productIndex = findProductIndex(info.productID);
            if (productIndex >= 0 && gameData != nullptr) {
                gameData->setRecipeFlag(static_cast<uint32_t>(productIndex), true);
            }
            return info.productID;
        }
    }
    // Reached, for example, by two of 11001. 20001 does have product index 26, but its flag is
    // left alone here.
    return kFailedMixtureItemID;
}

} // namespace Fenmoor::Item
