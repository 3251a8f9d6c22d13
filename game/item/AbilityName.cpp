/*
 * Maps an ability number to its Japanese display name by indexing a fixed table.
 */
#include "game/item/AbilityName.h"

#include <iterator>

namespace Fenmoor::Item {

namespace {

// Position alone decides which number gets a name, so a row inserted in the middle shifts all the
// names after it; the trailing numbers are only labels.
constexpr const char16_t* kAbilityNames[] = {
    u"能力無し",   // 0
    u"攻撃強化",   // 1
    u"防御強化",   // 2
    u"会心強化",   // 3
    u"不眠",       // 4
    u"毒無効",     // 5
    u"混乱無効",   // 6
    u"鈍足無効",   // 7
    u"目潰し無効", // 8
    u"呪い無効",   // 9
    u"錆び無効",   // 10
    u"盗み防止",   // 11
    u"罠回避",     // 12
    u"罠の見切り", // 13
    u"遠投",       // 14
    u"水渡り",     // 15
    u"小食",       // 16
    u"回復促進",   // 17
    u"力の加護",   // 18
    u"弾き返し",   // 19
    u"見切り",     // 20
    u"連撃",       // 21
    u"暴食",       // 22
    u"貫通",       // 23
    u"魔物特効",   // 24
    u"鬼特効",     // 25
    u"霊特効",     // 26
    u"獣特効",     // 27
    u"妖特効",     // 28
    u"神特効",     // 29
    u"水棲特効",   // 30
    u"浮遊特効",   // 31
    u"爆発耐性",   // 32
    u"炎耐性",     // 33
    u"氷耐性",     // 34
    u"雷耐性",     // 35
    u"弾幕耐性",   // 36
    u"吸血",       // 37
    u"倍返し",     // 38
    u"金運",       // 39
    u"経験値上昇", // 40
    u"識別眼",     // 41
    u"透視",       // 42
    u"忍び足",     // 43
    u"俊足",       // 44
    u"幸運",       // 45
    u"身代わり",   // 46
    u"目覚め",     // 47
    u"聖なる守り", // 48
    u"呪詛返し",   // 49
    u"封印破り",   // 50
    u"底力",       // 51
    u"老化",       // 52
    u"猛毒",       // 53
    u"即死回避",   // 54
    u"祝福",       // 55
    u"混沌",       // 56
    u"安眠",       // 57
};
// The array takes its length from its rows, so this ties it to the count getAbilityName checks
// against. Without it, a missing row would let an index run past the end.
static_assert(std::size(kAbilityNames) == kAbilityNameCount);

} // namespace

const char16_t* getAbilityName(int32_t ability) {
    if (ability < 0 || ability >= kAbilityNameCount) {
        return nullptr;
    }
    // The names are string literals, so the pointer stays valid for the whole run.
    return kAbilityNames[ability];
}

} // namespace Fenmoor::Item
