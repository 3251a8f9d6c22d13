#pragma once

#include "engine/serialization/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor::Actor {

// The last motion an actor played, saved as this 132-byte image by the game serializer just
// before the motion-lock byte: the base name (63 UTF-16 units and a terminator, never half a
// surrogate pair) and the three flags of the call, then one zero byte.
struct CActorMotionBlock {
    static constexpr size_t kNameCapacity = 64;

    Tavrin::Serialization::FixedText<kNameCapacity> name;
    uint8_t skipIfPlaying = 0;
    uint8_t withDirection = 0;
    uint8_t loop = 0;
    uint8_t reservedPadding = 0;

    void clear() { *this = CActorMotionBlock{}; }
};

static_assert(sizeof(CActorMotionBlock) == 132);
static_assert(offsetof(CActorMotionBlock, skipIfPlaying) == 128);
static_assert(offsetof(CActorMotionBlock, withDirection) == 129);
static_assert(offsetof(CActorMotionBlock, loop) == 130);
static_assert(std::is_trivially_copyable_v<CActorMotionBlock> &&
              std::is_standard_layout_v<CActorMotionBlock>);

} // namespace Fenmoor::Actor
