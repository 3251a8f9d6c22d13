/*
 * Gives Lua scripts texture loading, clearing of the render target, entries in the frame's render
 * queue and direct sprite drawing. The bindings look up the state's CGraphicsCommand through
 * getInstance and reach the renderer or its sprite from there; when a piece they need is absent
 * they do nothing and return no values. Textures made by a script are listed in that object, and
 * its destructor gives the references back. Queue entries run after their binding has returned, so
 * they hold the shared entry registry, which the destructor closes. addRenderQueue also needs the
 * controller that a successful registerTable stores.
 */
#include "game/script/GraphicsCommand.h"

#include "engine/system/LiveObjects.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptFunctions.h"
#include "game/core/settings/DrawLayer.h"
#include "game/script/RenderEntryRegistry.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <cmath>
#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;
using Tavrin::Graphics::ITavrinSprite;
using Tavrin::Graphics::ITavrinTexture;
using Tavrin::Graphics::TvColor;
using Tavrin::Graphics::TvRectangle;

// Degrees to radians with the single-precision factor the scripts were written against.
constexpr float kDegreesToRadians = 0.017453292f;

// The low 32 bits of a number cut toward zero (a number's two's-complement pattern for
// negatives), for any number; NaN and infinities give 0.
uint32_t lowBits(double value) {
    // Without this test fmod would turn an infinity into NaN, and converting NaN to an integer is
    // undefined in C++.
    if (!std::isfinite(value)) {
        return 0;
    }
    // fmod keeps the sign of its first operand, so the result lies strictly between -2^32 and 2^32
    // and one addition is enough to make it non-negative. For -1.5: trunc gives -1, fmod leaves
    // -1, the addition gives 4294967295, which is 0xFFFFFFFF.
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0) {
        wrapped += 4294967296.0;
    }
    return static_cast<uint32_t>(wrapped);
}

// Folds three absences (no object for the state, no renderer, no sprite) into one null, so a
// drawing binding needs a single test.
ITavrinSprite* spriteOf(lua_State* L) {
    CGraphicsCommand* self = CGraphicsCommand::getInstance(L);
    Tavrin::Graphics::ITavrinRenderer* renderer = self != nullptr ? self->getRenderer() : nullptr;
    return renderer != nullptr ? renderer->getSprite() : nullptr;
}

// The texture of argument 1. A live texture (one of this table's or one the game owns) and a
// null handle (a picture that failed to load, which the sprite draws nothing of) pass, so a
// drawing still sets its blend mode and colour; false for a handle that is no live texture
// (foreign or freed), which draws and sets nothing.
bool textureArgument(lua_State* L, ITavrinTexture*& texture) {
    void* pointer = Args::handle(L, 1);
    // The raw pointer is looked up among the live textures before it is cast or used, since a
    // script can still hold a handle after its texture is freed.
    if (pointer != nullptr && !Tavrin::System::TvLiveObjects<ITavrinTexture>::isLive(pointer)) {
        return false;
    }
    texture = static_cast<ITavrinTexture*>(pointer);
    return true;
}

// Reads four consecutive arguments, `first` to `first` + 3, in the member order of TvRectangle;
// draw passes 2 and 6 and so consumes arguments 2 to 5 and 6 to 9.
TvRectangle rectangleAt(lua_State* L, int first) {
    return TvRectangle{Args::single(L, first), Args::single(L, first + 1), Args::single(L, first + 2),
                       Args::single(L, first + 3)};
}

TvColor colorAt(lua_State* L, int first) {
    return TvColor{Args::single(L, first), Args::single(L, first + 1), Args::single(L, first + 2),
                   Args::single(L, first + 3)};
}

// Two kinds of failure look different to the script: an empty optional returns no value at all,
// while an optional holding a null pointer is listed and returned as a null handle, which the
// drawing bindings accept.
int createTextureFromFile(lua_State* L) {
    CGraphicsCommand* self = CGraphicsCommand::getInstance(L);
    std::u16string path;
    if (self == nullptr || self->getRenderer() == nullptr || !Args::text(L, 1, path)) {
        return 0;
    }
    std::optional<Tavrin::Graphics::TvTexturePtr> texture = createScriptTexture(*self->getRenderer(), path);
    if (!texture) {
        return 0;
    }
    // The list holds a reference of its own to the new texture; a failed creation is listed as
    // null.
    ITavrinTexture* kept = texture->get();
    // This addRef is paired with the release in the destructor; null entries are skipped at both
    // ends.
    if (kept != nullptr) {
        kept->addRef();
    }
    self->keepTexture(kept);
    Args::pushHandle(L, kept);
    return 1;
}

// Works by path and leaves the object's own texture list alone, so references kept there stay
// until the destructor.
int cleanTexture(lua_State* L) {
    CGraphicsCommand* self = CGraphicsCommand::getInstance(L);
    std::u16string path;
    if (self != nullptr && self->getRenderer() != nullptr && Args::text(L, 1, path)) {
        if (auto* manager = self->getRenderer()->getTextureManager()) {
            manager->cleanTexture(path);
        }
    }
    return 0;
}

int clearRenderTarget(lua_State* L) {
    CGraphicsCommand* self = CGraphicsCommand::getInstance(L);
    if (self != nullptr && self->getRenderer() != nullptr) {
        // lowBits accepts the packed value in unsigned or negative form: 4278190080 and -16777216
        // both give 0xFF000000.
        self->getRenderer()->clear(Tavrin::Graphics::TvClearFlags::eTarget, lowBits(Args::number(L, 1)), 1.0f,
                                   0);
    }
    return 0;
}

int setTextureFilter(lua_State* L) {
    CGraphicsCommand* self = CGraphicsCommand::getInstance(L);
    if (self != nullptr && self->getRenderer() != nullptr) {
        self->getRenderer()->setTextureFilter(Args::integer(L, 1), Args::integer(L, 2));
    }
    return 0;
}

// The result of the text read is not tested, so a missing layer name does not stop the entry from
// being queued; getDrawPriority picks the number.
uint32_t layerPriority(lua_State* L) {
    std::u16string layer;
    Args::text(L, 1, layer);
    return static_cast<uint32_t>(getDrawPriority(layer));
}

int addRenderQueue(lua_State* L) {
    CGraphicsCommand* self = CGraphicsCommand::getInstance(L);
    Tavrin::Graphics::TvRenderQueue* queue = getScriptHost()->getRenderQueue();
    if (self == nullptr || queue == nullptr || self->getController() == nullptr) {
        return 0;
    }
    const uint32_t priority = layerPriority(L);
    // Copied into a string the entry owns, because Lua may collect its own string before the queue
    // runs.
    std::string name(Args::narrowText(L, 2));
    // The controller is captured as a plain pointer and touched only inside whileOpen, so an entry
    // that outlives the object never reaches it.
    queue->addRenderQueue(priority, [registry = self->getEntryRegistry(), controller = self->getController(),
                                     name = std::move(name)] {
        // The name is looked up when the entry runs; an undefined one does nothing.
        registry->whileOpen([&] { controller->callNamedFunction(name); });
    });
    return 0;
}

int addRenderQueueEx(lua_State* L) {
    CGraphicsCommand* self = CGraphicsCommand::getInstance(L);
    Tavrin::Graphics::TvRenderQueue* queue = getScriptHost()->getRenderQueue();
    if (self == nullptr || queue == nullptr) {
        return 0;
    }
    const uint32_t priority = layerPriority(L);
    // Null with fewer than three arguments: the entry is queued and does nothing.
    lua_State* thread = createCallbackThread(L, 2, 3);
    // Shared ownership lets copies of the queued lambda refer to one CRenderCallback, so the
    // thread has a single owner however often the queue copies its entry.
    auto callback = std::make_shared<CRenderCallback>(self->getEntryRegistry(), thread);
    queue->addRenderQueue(priority, [callback] { callback->run(); });
    return 0;
}

// The drawing bindings never call begin or end themselves; a script brackets its drawing with this
// and endSprite.
int beginSprite(lua_State* L) {
    if (ITavrinSprite* sprite = spriteOf(L)) {
        sprite->begin();
    }
    return 0;
}

int endSprite(lua_State* L) {
    if (ITavrinSprite* sprite = spriteOf(L)) {
        sprite->end();
    }
    return 0;
}

int setTextureBlendMode(lua_State* L) {
    if (ITavrinSprite* sprite = spriteOf(L)) {
        sprite->setTextureBlendMode(Args::integer(L, 1));
    }
    return 0;
}

int setDiffuseBlendMode(lua_State* L) {
    if (ITavrinSprite* sprite = spriteOf(L)) {
        sprite->setDiffuseBlendMode(Args::integer(L, 1));
    }
    return 0;
}

int setDiffuseColor(lua_State* L) {
    if (ITavrinSprite* sprite = spriteOf(L)) {
        sprite->setDiffuseColor(colorAt(L, 1));
    }
    return 0;
}

// Arguments: 1 texture, 2 to 5 destination, 6 to 9 source, 10 blend mode, 11 to 14 colour. The
// mode and colour are set on the sprite and not restored afterwards.
int draw(lua_State* L) {
    ITavrinSprite* sprite = spriteOf(L);
    ITavrinTexture* texture = nullptr;
    if (sprite == nullptr || !textureArgument(L, texture)) {
        return 0;
    }
    const TvRectangle source = rectangleAt(L, 6);
    sprite->setTextureBlendMode(Args::integer(L, 10));
    sprite->setDiffuseColor(colorAt(L, 11));
    sprite->draw(texture, rectangleAt(L, 2), &source);
    sprite->flush();
    return 0;
}

// Takes the rectangle first (1 to 4) and the colour after it (5 to 8), the reverse of the order in
// which drawFill receives them.
int drawFill(lua_State* L) {
    if (ITavrinSprite* sprite = spriteOf(L)) {
        sprite->drawFill(colorAt(L, 5), rectangleAt(L, 1));
        sprite->flush();
    }
    return 0;
}

// Argument 10 is the angle in degrees; 90 becomes about 1.5708. Blend mode and colour are whatever
// earlier calls left on the sprite.
int drawCenterRotationZ(lua_State* L) {
    ITavrinSprite* sprite = spriteOf(L);
    ITavrinTexture* texture = nullptr;
    if (sprite == nullptr || !textureArgument(L, texture)) {
        return 0;
    }
    const TvRectangle source = rectangleAt(L, 6);
    sprite->drawCenterRotationZ(texture, rectangleAt(L, 2), &source, Args::single(L, 10) * kDegreesToRadians);
    sprite->flush();
    return 0;
}

int drawAlpha(lua_State* L) {
    ITavrinSprite* sprite = spriteOf(L);
    ITavrinTexture* texture = nullptr;
    if (sprite == nullptr || !textureArgument(L, texture)) {
        return 0;
    }
    // Reads the current colour back so that only alpha changes: with (1, 0.5, 0, 1) set and
    // argument 10 at 0.25, the picture is drawn with (1, 0.5, 0, 0.25), and that colour stays set
    // for later calls.
    TvColor color;
    sprite->getDiffuseColor(color);
    color.a = Args::single(L, 10);
    sprite->setDiffuseColor(color);
    const TvRectangle source = rectangleAt(L, 6);
    sprite->draw(texture, rectangleAt(L, 2), &source);
    sprite->flush();
    return 0;
}

// One colour component: times 255, cut toward zero, its low 8 bits (no clamping).
uint32_t colorByte(lua_State* L, int index) {
    // 0.5 gives 127.5 and so 127; 1.5 gives 382, whose low byte is 126; -0.1 gives -25, which
    // wraps to 231.
    return lowBits(static_cast<double>(Args::single(L, index) * 255.0f)) & 0xFFu;
}

int renderSprite(lua_State* L) {
    ITavrinSprite* sprite = spriteOf(L);
    ITavrinTexture* texture = nullptr;
    if (sprite == nullptr || !textureArgument(L, texture)) {
        return 0;
    }
    // Argument 12 lands in the top byte and 15 in the lowest: 1, 0.5, 0, 1 packs to 0xFF7F00FF.
    // The mask in colorByte keeps components from spilling into each other.
    const uint32_t packed =
        (colorByte(L, 12) << 24) | (colorByte(L, 13) << 16) | (colorByte(L, 14) << 8) | colorByte(L, 15);
    sprite->renderSprite(texture, Args::single(L, 2), Args::single(L, 3), Args::single(L, 4),
                         Args::single(L, 5), Args::single(L, 6), Args::single(L, 7), Args::single(L, 8),
                         Args::single(L, 9), Args::single(L, 10), Args::single(L, 11), packed);
    sprite->flush();
    return 0;
}

constexpr ScriptTableEntry kSpriteDrawTable[] = {
    scriptFunction<beginSprite>("beginSprite"),
    scriptFunction<endSprite>("endSprite"),
    scriptFunction<setTextureBlendMode>("setTextureBlendMode"),
    scriptFunction<setDiffuseBlendMode>("setDiffuseBlendMode"),
    scriptFunction<setDiffuseColor>("setDiffuseColor"),
    scriptFunction<draw>("draw"),
    scriptFunction<drawFill>("drawFill"),
    scriptFunction<drawCenterRotationZ>("drawCenterRotationZ"),
    scriptFunction<drawAlpha>("drawAlpha"),
    scriptFunction<renderSprite>("renderSprite"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kGraphicsTable[] = {
    scriptFunction<createTextureFromFile>("createTextureFromFile"),
    scriptFunction<cleanTexture>("cleanTexture"),
    scriptFunction<clearRenderTarget>("clearRenderTarget"),
    scriptFunction<setTextureFilter>("setTextureFilter"),
    scriptFunction<addRenderQueue>("addRenderQueue"),
    scriptFunction<addRenderQueueEx>("addRenderQueueEx"),
    scriptSubTable("SpriteDraw", kSpriteDrawTable),
    scriptTableEnd(),
};

} // namespace

// The registry is created here so that entries can share it from the start; the controller stays
// null until registerTable succeeds. The renderer is borrowed and not released by the destructor.
CGraphicsCommand::CGraphicsCommand(Tavrin::Graphics::ITavrinRenderer* renderer)
    : m_renderer(renderer), m_entries(std::make_shared<CRenderEntryRegistry>()) {}

CGraphicsCommand::~CGraphicsCommand() {
    // Entries still queued neither run nor keep their threads once the state goes.
    m_entries->close();
    // One release per listing, so a texture listed twice must have brought two references.
    for (ITavrinTexture* texture : m_textures) {
        if (texture != nullptr) {
            texture->release();
        }
    }
}

// The controller is stored after registration has succeeded; after a failure addRenderQueue still
// finds null and queues nothing.
bool CGraphicsCommand::registerTable(CScriptController* controller) {
    if (controller == nullptr ||
        !registerScriptTable(controller->getLuaState(), "Graphics", kGraphicsTable)) {
        return false;
    }
    m_controller = controller;
    return true;
}

// Takes over a reference and adds none itself, so the caller must call addRef first, as
// createTextureFromFile does.
void CGraphicsCommand::keepTexture(ITavrinTexture* texture) {
    m_textures.push_back(texture);
}

void CGraphicsCommand::callRenderCallback(CGraphicsCommand*, lua_State* thread) {
    if (thread == nullptr) {
        return;
    }
    // pushCallback returns how many arguments the call takes, and the count goes straight to
    // callLuaFunction, which is asked for no results.
    const uint32_t count = pushCallback(thread);
    callLuaFunction(thread, static_cast<int32_t>(count), 0);
    // Comes last because the call runs on this thread; afterwards the thread must not be used, so
    // each one serves a single call.
    releaseCallbackThread(thread);
}

} // namespace Fenmoor::ScriptCommand
