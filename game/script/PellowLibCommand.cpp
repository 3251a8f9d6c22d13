/*
 * Lets scripts build, play and draw TvZimObject animations. newObject stores the owning pointer in
 * the command instance's object list and gives the script a bare handle, which later calls check
 * for liveness before they use it; deleteObject instead searches the list for it. Chips, animation
 * steps and play ranges are lists inside the object, addressed by zero-based index, and the
 * functions that add to them return the new index. With a refused handle a call does nothing or
 * returns a default such as 0, false, nil or empty text. Drawing and loading textures also need
 * the command's renderer.
 */
#include "game/script/PellowLibCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/core/script/ScriptController.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <cmath>
#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Tavrin::PellowLib::TvAnimationData;
using Tavrin::PellowLib::TvChipData;
using Tavrin::PellowLib::TvZimObject;

// Pi divided by 180.
constexpr float kDegreesToRadians = 0.017453292f;

// The animation of argument 1 when it is alive; null otherwise.
TvZimObject* objectArg(lua_State* L) {
    // A script can keep a handle after its object is destroyed, so the address is looked up among
    // the live objects before it is cast or read through. The command's own list is not consulted
    // here.
    void* pointer = Args::handle(L, 1);
    return Tavrin::System::TvLiveObjects<TvZimObject>::isLive(pointer) ? static_cast<TvZimObject*>(pointer)
                                                                       : nullptr;
}

// A position snapped to whole pixels: plus one half, cut toward zero.
float snap(lua_State* L, int index) {
    // 10.4 becomes 10 and 10.5 becomes 11. The cut is toward zero, not downward, so -1.2 becomes
    // -0.7 and then zero.
    return std::trunc(Args::single(L, index) + 0.5f);
}

// The element of a list at an index argument; null when out of range.
template <typename T> T* elementAt(Tavrin::System::shared_vector_ptr<T>& list, int32_t index) {
    // With three elements, indices 0 to 2 pass while 3 and -1 give null. An empty slot gives null
    // as well, so callers have one test to make. The pointer is borrowed and lasts only while
    // something still holds the element.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get()
                                                                  : nullptr;
}

// Applies f to the element at the index, or to every element when the index is negative.
template <typename T, typename F>
void forIndex(Tavrin::System::shared_vector_ptr<T>& list, int32_t index, F f) {
    // An index of -1 reaches the whole list, skipping empty slots, while one past the end finds
    // null below and changes nothing. The callback must not add or remove elements, as the loop is
    // iterating over the same list.
    if (index < 0) {
        for (const auto& element : list) {
            if (element) {
                f(*element);
            }
        }
    } else if (T* element = elementAt(list, index)) {
        f(*element);
    }
}

int newObject(lua_State* L) {
    CPellowLibCommand* self = CPellowLibCommand::getInstance(L);
    if (self == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    auto object = std::make_shared<TvZimObject>();
    // The list's copy of the pointer keeps the object alive once this function returns; the handle
    // given to the script owns nothing.
    self->getObjects().push_back(object);
    Args::pushHandle(L, object.get());
    return 1;
}

int deleteObject(lua_State* L) {
    CPellowLibCommand* self = CPellowLibCommand::getInstance(L);
    const void* pointer = Args::handle(L, 1);
    if (self == nullptr || pointer == nullptr) {
        return 0;
    }
    // The handle is only compared by address and never read through, so no liveness check is
    // needed: one that is not in the list matches nothing and the call has no effect.
    auto& objects = self->getObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].get() == pointer) {
            // Destroyed here unless the game holds it too.
            const std::shared_ptr<TvZimObject> removed = objects[i];
            // The local copy above outlives the removal, so if this was the last owner the object
            // is destroyed at the end of the scope, after the list has finished changing. The loop
            // must stop here, since removal shifts the later indices.
            objects.removeAt(i);
            break;
        }
    }
    return 0;
}

int update(lua_State* L) {
    if (TvZimObject* object = objectArg(L)) {
        object->update(Args::single(L, 2));
    }
    return 0;
}

int draw(lua_State* L) {
    CPellowLibCommand* self = CPellowLibCommand::getInstance(L);
    TvZimObject* object = objectArg(L);
    // Both coordinates are snapped, so a position of 10.6 is drawn at 11.
    if (self != nullptr && object != nullptr && self->getRenderer() != nullptr) {
        object->draw(self->getRenderer(), snap(L, 2), snap(L, 3));
    }
    return 0;
}

int drawShake(lua_State* L) {
    CPellowLibCommand* self = CPellowLibCommand::getInstance(L);
    TvZimObject* object = objectArg(L);
    if (self != nullptr && object != nullptr && self->getRenderer() != nullptr) {
        // Draws the object's current index with the two optional parameters left empty. The shake
        // offset comes from the script host, not from the script's arguments.
        object->drawShake(self->getRenderer(), object->getCurrentIndex(), snap(L, 2), snap(L, 3),
                          std::nullopt, std::nullopt, getScriptHost()->getShakeOffset());
    }
    return 0;
}

int stop(lua_State* L) {
    if (TvZimObject* object = objectArg(L)) {
        object->stop();
    }
    return 0;
}

int isStop(lua_State* L) {
    TvZimObject* object = objectArg(L);
    // A refused handle reads as not stopped; one flag is pushed in either case.
    Args::pushFlag(L, object != nullptr && object->isStop());
    return 1;
}

int play(lua_State* L) {
    if (TvZimObject* object = objectArg(L)) {
        object->play();
    }
    return 0;
}

int pause(lua_State* L) {
    if (TvZimObject* object = objectArg(L)) {
        object->pause();
    }
    return 0;
}

int setFPS(lua_State* L) {
    if (TvZimObject* object = objectArg(L)) {
        // The rate is read as an integer, so only whole rates reach the object.
        object->setFPS(static_cast<float>(Args::integer(L, 2)));
    }
    return 0;
}

int getCurrentTime(lua_State* L) {
    TvZimObject* object = objectArg(L);
    Args::pushNumber(L, object != nullptr ? object->getCurrentTime() : 0.0);
    return 1;
}

int setLoopPlay(lua_State* L) {
    if (TvZimObject* object = objectArg(L)) {
        object->setLoopPlay(Args::flag(L, 2));
    }
    return 0;
}

int addTexture(lua_State* L) {
    CPellowLibCommand* self = CPellowLibCommand::getInstance(L);
    TvZimObject* object = objectArg(L);
    std::u16string path;
    // The path is read last, once the instance, the object and the renderer are known to exist. On
    // failure no result is returned, which a script sees as nil where success would give an index.
    if (self == nullptr || object == nullptr || self->getRenderer() == nullptr || !Args::text(L, 2, path)) {
        return 0;
    }
    const std::optional<Tavrin::Graphics::TvTexturePtr> texture =
        createScriptTexture(*self->getRenderer(), path);
    // Two different failures are caught: no optional value at all, and a value that holds a null
    // texture.
    if (!texture || !*texture) {
        return 0;
    }
    // The object's texture entry takes its own reference; ours goes with `texture`.
    object->addTexture(texture->get(), path);
    // The index of the last texture entry, so a count of 1 gives 0. Converting before subtracting
    // avoids unsigned wrap-around if the count were 0.
    Args::pushNumber(L, static_cast<double>(object->getTextureCount()) - 1.0);
    return 1;
}

int getTextureCount(lua_State* L) {
    TvZimObject* object = objectArg(L);
    Args::pushInteger(L, object != nullptr ? static_cast<int32_t>(object->getTextureCount()) : 0);
    return 1;
}

int create(lua_State* L) {
    TvZimObject* object = objectArg(L);
    const int32_t textureSize = Args::integer(L, 2);
    const int32_t cellSize = Args::integer(L, 3);
    // Both sizes must be positive before the division below, where a cell size of 0 would be
    // undefined, and before the casts to unsigned, which would turn a negative size into a huge
    // one.
    if (object == nullptr || textureSize <= 0 || cellSize <= 0) {
        return 0;
    }
    // Cells along one side, cut to a whole number: 256 / 32 gives 8, so 64 cells are tested
    // against the limit. The product is formed in 64 bits because a side can be as large as
    // 2147483647, whose square overflows 32 bits but fits here.
    const uint64_t perRow = static_cast<uint64_t>(textureSize / cellSize);
    if (perRow * perRow > CPellowLibCommand::kMaxCellsPerTexture) {
        return 0;
    }
    // Success and refusal look alike to the script, since both return no value.
    object->create(static_cast<uint32_t>(textureSize), static_cast<uint32_t>(cellSize), Args::single(L, 4));
    return 0;
}

int clear(lua_State* L) {
    if (TvZimObject* object = objectArg(L)) {
        object->clear();
    }
    return 0;
}

int clearAnimationDataList(lua_State* L) {
    if (TvZimObject* object = objectArg(L)) {
        // Empties only the list of animation steps; the chips and play ranges are not touched by
        // this call.
        object->getAnimationList().clear();
    }
    return 0;
}

int setPlayRangeFromAnimationData(lua_State* L) {
    TvZimObject* object = objectArg(L);
    const int32_t first = Args::integer(L, 2);
    const int32_t last = Args::integer(L, 3);
    // The signs are tested before the casts, as -1 would otherwise arrive as 4294967295. The order
    // of the two bounds and their upper limit are not checked here.
    if (object != nullptr && first >= 0 && last >= 0) {
        object->setPlayRangeFromAnimationData(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
    }
    return 0;
}

int getPlayRangeDataCount(lua_State* L) {
    TvZimObject* object = objectArg(L);
    Args::pushInteger(L, object != nullptr ? static_cast<int32_t>(object->getPlayRangeList().size()) : 0);
    return 1;
}

int addPlayRangeData(lua_State* L) {
    TvZimObject* object = objectArg(L);
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    auto& ranges = object->getPlayRangeList();
    ranges.push_back(std::make_shared<TvZimObject::TvPlayRangeData>(
        static_cast<uint32_t>(Args::integer(L, 2)), static_cast<uint32_t>(Args::integer(L, 3))));
    // Taken after the push, so the third range gives 2. This is the index that setPlayRangeName,
    // getPlayRangeName and applyPlayRangeDataFromIndex accept.
    Args::pushNumber(L, static_cast<double>(ranges.size()) - 1.0);
    return 1;
}

int setPlayRangeName(lua_State* L) {
    TvZimObject* object = objectArg(L);
    if (object == nullptr) {
        return 0;
    }
    if (auto* range = elementAt(object->getPlayRangeList(), Args::integer(L, 2))) {
        std::u16string name;
        Args::text(L, 3, name);
        range->name = std::move(name);
    }
    return 0;
}

int getPlayRangeName(lua_State* L) {
    TvZimObject* object = objectArg(L);
    auto* range = object != nullptr ? elementAt(object->getPlayRangeList(), Args::integer(L, 2)) : nullptr;
    // Both arms are views so that the conditional has one type and the name is not copied to form
    // it. A refused handle and an index out of range both give empty text.
    Args::pushText(L, range != nullptr ? std::u16string_view(range->name) : std::u16string_view());
    return 1;
}

int getPlayRangeIndex(lua_State* L) {
    TvZimObject* object = objectArg(L);
    // Stays -1 when the handle is refused, the name cannot be read or no range matches. When
    // several ranges share a name, the lowest index wins.
    int32_t found = -1;
    std::u16string name;
    if (object != nullptr && Args::text(L, 2, name)) {
        const auto& ranges = object->getPlayRangeList();
        for (size_t i = 0; i < ranges.size(); ++i) {
            if (ranges[i] && ranges[i]->name == name) {
                found = static_cast<int32_t>(i);
                break;
            }
        }
    }
    Args::pushInteger(L, found);
    return 1;
}

int applyPlayRangeDataFromIndex(lua_State* L) {
    TvZimObject* object = objectArg(L);
    const int32_t index = Args::integer(L, 2);
    // Evaluation stops at the first false, so the object is called only for a live handle and a
    // non-negative index. The upper bound is left to the object, whose own answer becomes the
    // flag.
    Args::pushFlag(L, object != nullptr && index >= 0 &&
                          object->applyPlayRangeDataFromIndex(static_cast<uint32_t>(index)));
    return 1;
}

int applyPlayRangeDataFromName(lua_State* L) {
    TvZimObject* object = objectArg(L);
    std::u16string name;
    // The order matters: Args::text fills the name, and only then is it passed to the object. An
    // unreadable name gives false without a lookup.
    Args::pushFlag(L,
                   object != nullptr && Args::text(L, 2, name) && object->applyPlayRangeDataFromName(name));
    return 1;
}

int isPlayingFromPlayRangeIndex(lua_State* L) {
    TvZimObject* object = objectArg(L);
    const int32_t index = Args::integer(L, 2);
    // False covers a refused handle and a negative index as well as a range that is not playing.
    Args::pushFlag(L, object != nullptr && index >= 0 &&
                          object->isPlayingFromPlayRangeIndex(static_cast<uint32_t>(index)));
    return 1;
}

int isPlayingFromPlayRangeName(lua_State* L) {
    TvZimObject* object = objectArg(L);
    std::u16string name;
    Args::pushFlag(L,
                   object != nullptr && Args::text(L, 2, name) && object->isPlayingFromPlayRangeName(name));
    return 1;
}

int getChipDataCount(lua_State* L) {
    TvZimObject* object = objectArg(L);
    Args::pushInteger(L, object != nullptr ? static_cast<int32_t>(object->getChipList().size()) : 0);
    return 1;
}

int addChipData(lua_State* L) {
    TvZimObject* object = objectArg(L);
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    auto& chips = object->getChipList();
    auto chip = std::make_shared<TvChipData>();
    // Only the texture index is set here; the rectangle is given afterwards through
    // setChipRectangle with the index returned below.
    chip->textureIndex = static_cast<uint32_t>(Args::integer(L, 2));
    chips.push_back(std::move(chip));
    Args::pushNumber(L, static_cast<double>(chips.size()) - 1.0);
    return 1;
}

int getAnimationDataCount(lua_State* L) {
    TvZimObject* object = objectArg(L);
    Args::pushInteger(L, object != nullptr ? static_cast<int32_t>(object->getAnimationList().size()) : 0);
    return 1;
}

int addAnimationData(lua_State* L) {
    TvZimObject* object = objectArg(L);
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    auto& steps = object->getAnimationList();
    // A step starts with the two values its constructor takes; colour, scale, offset, rotation and
    // the rest are set later through the AnimationData functions, using the index returned below.
    steps.push_back(
        std::make_shared<TvAnimationData>(static_cast<uint32_t>(Args::integer(L, 2)), Args::single(L, 3)));
    Args::pushNumber(L, static_cast<double>(steps.size()) - 1.0);
    return 1;
}

int setChipRectangle(lua_State* L) {
    TvZimObject* object = objectArg(L);
    if (object == nullptr) {
        return 0;
    }
    const float x = Args::single(L, 3);
    const float y = Args::single(L, 4);
    const float width = Args::single(L, 5);
    const float height = Args::single(L, 6);
    // Scripts give a corner and a size while the chip takes two corners: x 32, y 0, width 16,
    // height 24 becomes 32, 0, 48, 24. A negative index gives every chip this same rectangle.
    forIndex(object->getChipList(), Args::integer(L, 2),
             [&](TvChipData& chip) { chip.setChipRectangle(x, y, x + width, y + height); });
    return 0;
}

int getChipRectangle(lua_State* L) {
    TvZimObject* object = objectArg(L);
    TvChipData* chip = object != nullptr ? elementAt(object->getChipList(), Args::integer(L, 2)) : nullptr;
    // Only the size comes back, not the position. Two numbers are pushed in every case, both zero
    // when there is no such chip; a negative index does not mean all chips here, as elementAt
    // refuses it.
    Args::pushNumber(L, chip != nullptr ? chip->getWidth() : 0.0);
    Args::pushNumber(L, chip != nullptr ? chip->getHeight() : 0.0);
    return 2;
}

// The AnimationData setters: the step of the index, or every step for a negative index.
template <typename F> int setOnSteps(lua_State* L, F f) {
    // The setters below read their values from the Lua stack before calling this, so every step
    // reached gets the same ones. Their lambdas capture locals by reference, which is valid
    // because f runs before this returns and must not be stored.
    if (TvZimObject* object = objectArg(L)) {
        forIndex(object->getAnimationList(), Args::integer(L, 2), f);
    }
    return 0;
}

int setPriority(lua_State* L) {
    // Casting NaN, an infinity or an out-of-range double to int32_t is undefined in C++, so such
    // input becomes 0 instead. 3.9 gives 3, -3.9 gives -3 and 3000000000 gives 0; the lower bound
    // is exclusive, so -2147483648 gives 0 too.
    const double value = std::trunc(Args::number(L, 3));
    const int32_t priority = std::isfinite(value) && value > -2147483648.0 && value < 2147483648.0
                                 ? static_cast<int32_t>(value)
                                 : 0;
    return setOnSteps(L, [&](TvAnimationData& step) { step.setPriority(priority); });
}

int setTimeLength(lua_State* L) {
    const float length = Args::single(L, 3);
    return setOnSteps(L, [&](TvAnimationData& step) { step.setTimeLength(length); });
}

int setStepTextureBlendMode(lua_State* L) {
    const int32_t mode = Args::integer(L, 3);
    return setOnSteps(L, [&](TvAnimationData& step) { step.setTextureBlendMode(mode); });
}

int setStepDiffuseBlendMode(lua_State* L) {
    const int32_t mode = Args::integer(L, 3);
    return setOnSteps(L, [&](TvAnimationData& step) { step.setDiffuseBlendMode(mode); });
}

int setColor(lua_State* L) {
    const float r = Args::single(L, 3), g = Args::single(L, 4), b = Args::single(L, 5),
                a = Args::single(L, 6);
    return setOnSteps(L, [&](TvAnimationData& step) { step.setColor(r, g, b, a); });
}

int setDrawScale(lua_State* L) {
    const float x = Args::single(L, 3), y = Args::single(L, 4);
    return setOnSteps(L, [&](TvAnimationData& step) { step.setDrawScale(x, y); });
}

int setDrawOffset(lua_State* L) {
    const float x = Args::single(L, 3), y = Args::single(L, 4);
    return setOnSteps(L, [&](TvAnimationData& step) { step.setDrawOffset(x, y); });
}

int setDrawRotationZ(lua_State* L) {
    // Scripts give degrees and the step takes radians: 90 becomes about 1.5708.
    const float radians = Args::single(L, 3) * kDegreesToRadians;
    return setOnSteps(L, [&](TvAnimationData& step) { step.setDrawRotationZ(radians); });
}

constexpr ScriptTableEntry kChipDataTable[] = {
    scriptFunction<setChipRectangle>("setChipRectangle"),
    scriptFunction<getChipRectangle>("getChipRectangle"),
    scriptTableEnd(),
};

// The two blend mode functions carry Step in their C++ names but not in their script names, so the
// string, not the identifier, is what scripts depend on.
constexpr ScriptTableEntry kAnimationDataTable[] = {
    scriptFunction<setPriority>("setPriority"),
    scriptFunction<setTimeLength>("setTimeLength"),
    scriptFunction<setStepTextureBlendMode>("setTextureBlendMode"),
    scriptFunction<setStepDiffuseBlendMode>("setDiffuseBlendMode"),
    scriptFunction<setColor>("setColor"),
    scriptFunction<setDrawScale>("setDrawScale"),
    scriptFunction<setDrawOffset>("setDrawOffset"),
    scriptFunction<setDrawRotationZ>("setDrawRotationZ"),
    scriptTableEnd(),
};

// The two sub-tables must be defined above this one, which refers to them, and the terminator must
// remain last in all three. Scripts reach the nested functions as `PellowLib.ChipData` and
// `PellowLib.AnimationData`.
constexpr ScriptTableEntry kPellowLibTable[] = {
    scriptFunction<newObject>("newObject"),
    scriptFunction<deleteObject>("deleteObject"),
    scriptFunction<update>("update"),
    scriptFunction<draw>("draw"),
    scriptFunction<drawShake>("drawShake"),
    scriptFunction<stop>("stop"),
    scriptFunction<isStop>("isStop"),
    scriptFunction<play>("play"),
    scriptFunction<pause>("pause"),
    scriptFunction<setFPS>("setFPS"),
    scriptFunction<getCurrentTime>("getCurrentTime"),
    scriptFunction<setLoopPlay>("setLoopPlay"),
    scriptFunction<addTexture>("addTexture"),
    scriptFunction<getTextureCount>("getTextureCount"),
    scriptFunction<create>("create"),
    scriptFunction<clear>("clear"),
    scriptFunction<clearAnimationDataList>("clearAnimationDataList"),
    scriptFunction<setPlayRangeFromAnimationData>("setPlayRangeFromAnimationData"),
    scriptFunction<getPlayRangeDataCount>("getPlayRangeDataCount"),
    scriptFunction<addPlayRangeData>("addPlayRangeData"),
    scriptFunction<setPlayRangeName>("setPlayRangeName"),
    scriptFunction<getPlayRangeName>("getPlayRangeName"),
    scriptFunction<getPlayRangeIndex>("getPlayRangeIndex"),
    scriptFunction<applyPlayRangeDataFromIndex>("applyPlayRangeDataFromIndex"),
    scriptFunction<applyPlayRangeDataFromName>("applyPlayRangeDataFromName"),
    scriptFunction<isPlayingFromPlayRangeIndex>("isPlayingFromPlayRangeIndex"),
    scriptFunction<isPlayingFromPlayRangeName>("isPlayingFromPlayRangeName"),
    scriptFunction<getChipDataCount>("getChipDataCount"),
    scriptFunction<addChipData>("addChipData"),
    scriptFunction<getAnimationDataCount>("getAnimationDataCount"),
    scriptFunction<addAnimationData>("addAnimationData"),
    scriptSubTable("ChipData", kChipDataTable),
    scriptSubTable("AnimationData", kAnimationDataTable),
    scriptTableEnd(),
};

} // namespace

// A null controller returns false before its Lua state is asked for; otherwise the result is that
// of the registration itself.
bool CPellowLibCommand::registerTable(CScriptController* controller) {
    return controller != nullptr &&
           registerScriptTable(controller->getLuaState(), "PellowLib", kPellowLibTable);
}

} // namespace Fenmoor::ScriptCommand
