/*
 * Translates between layer names and draw priorities by walking one fixed table, in either
 * direction. "Actor" gives 8500000 and 8500000 gives "Actor" back, while 8500001 gives null.
 */
#include "game/core/settings/DrawLayer.h"

namespace Fenmoor {

namespace {

struct Layer {
    const char16_t* name;
    int32_t priority;
};

// Names and priorities must each stay unique, since both lookups stop at the first match and a
// later duplicate could never be found. No layer may use 0, which getDrawPriority returns for an
// unknown name.
constexpr Layer kLayers[] = {
    {u"Undermost", 10000000},   {u"BackGround", 9750000},   {u"MapGround", 9500000},
    {u"MapBackChip", 9250000},  {u"MapBackChip2", 9000000}, {u"Floor", 8900000},
    {u"Landform", 8800000},     {u"Item", 8750000},         {u"BackActor", 8600000},
    {u"Actor", 8500000},        {u"FrontActor", 8400000},   {u"TopActor", 8300000},
    {u"Effect", 8250000},       {u"MapFrontChip", 8000000}, {u"FrontEffect", 7750000},
    {u"MapAddChip", 7650000},   {u"PostEffect", 7625000},   {u"LogWindow", 7600000},
    {u"UnderMiniMap", 7525000}, {u"MiniMap", 7500000},      {u"OverMiniMap", 7250000},
    {u"HUD", 7000000},          {u"ADV", 6500000},          {u"GameMenu", 6000000},
    {u"ScreenEffect", 5500000}, {u"Topmost", 2000000},      {u"Debug", 1000000},
};

} // namespace

int32_t getDrawPriority(std::u16string_view name) {
    for (const auto& layer : kLayers) {
        if (name == layer.name) {
            return layer.priority;
        }
    }
    return 0;
}

const char16_t* getDrawPriorityName(int32_t priority) {
    for (const auto& layer : kLayers) {
        if (priority == layer.priority) {
            return layer.name;
        }
    }
    return nullptr;
}

} // namespace Fenmoor
