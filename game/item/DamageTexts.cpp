/*
 * Holds the fixed Japanese words of the battle log in two tables indexed directly by category and
 * condition number; the lookups turn any number outside a table into the empty text, so callers
 * never get null.
 */
#include "game/item/DamageTexts.h"

#include <iterator>

namespace Fenmoor {

namespace {

constexpr const char16_t* kCategoryNames[kActorCategoryCount] = {
    u"ノーマル", u"耳",   u"浮",       u"神",   u"霊", u"爆",   u"盗",     u"妖",
    u"弾幕無効", u"ボス", u"打撃無効", u"超硬", u"番", u"不眠", u"半ボス", u"覚",
    u"水",       u"精",   u"鬼",       u"魔",   u"月", u"狗",   u"入",     u"天",
};

// The position is the condition type. Empty entries hold the places of types without a text, so
// that later ones keep their index.
constexpr const char16_t* kConditionTexts[] = {
    u"",
    u"混乱した",
    u"泥酔した",
    u"倍速になった",
    u"鈍足になった",
    u"目が見えなくなった",
    u"変な物が見えるようになった",
    u"寝てしまった",
    u"コタツに入った",
    u"",
    u"金縛りになった",
    u"",
    u"透明になった",
    u"スキマの中に吸い込まれた",
    u"攻撃力が跳ね上がった",
    u"無敵状態になった",
    u"正気を失った",
    u"そっくりな姿になった",
    u"冬眠した",
    u"体力が奪われていく",
    u"脱力してしまった",
    u"ロロップになってしまった",
    u"気が動転した",
    u"調子が良くなった",
    u"調子が悪くなった",
    u"全身が紅潮した",
    u"酒豪になった",
    u"禁忌に触れた",
    u"やる気が無くなった",
    u"身体が大きくなった",
    u"雲の鎧を纏った",
    u"",
    u"神経を蝕まれた",
    u"怪力乱神を得た",
    u"一撃必殺の時が来た",
    u"狂気に当てられた",
    u"動きを封じられた",
};
// Stops the build when a line is added or lost.
static_assert(std::size(kConditionTexts) == 37);

} // namespace

const char16_t* getActorCategoryName(uint32_t category) {
    return category < kActorCategoryCount ? kCategoryNames[category] : u"";
}

const char16_t* getDamageConditionText(int32_t conditionType) {
    return conditionType >= 0 && conditionType < static_cast<int32_t>(std::size(kConditionTexts))
               ? kConditionTexts[conditionType]
               : u"";
}

} // namespace Fenmoor
