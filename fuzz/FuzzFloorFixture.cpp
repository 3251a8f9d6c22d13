// Feeds arbitrary bytes to floor-render's fixture reader as a .floor file. A refusal names
// what is wrong; an accepted fixture has one player and every object on a cell of its plan.
#include "tools/floor-render/FloorFixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using Fenmoor::Tools::FloorRender::CFixtureObject;
using Fenmoor::Tools::FloorRender::CFloorFixture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CFloorFixture fixture;
    std::string error;
    if (!fixture.parseText(input, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    int players = 0;
    for (const CFixtureObject& object : fixture.objects) {
        players += object.kind == CFixtureObject::Player ? 1 : 0;
        if (object.cell.x < 0 || object.cell.y < 0 || object.cell.x >= fixture.plan.getWidth() ||
            object.cell.y >= fixture.plan.getHeight()) {
            std::abort();
        }
    }
    if (players != 1) {
        std::abort();
    }
    return 0;
}
