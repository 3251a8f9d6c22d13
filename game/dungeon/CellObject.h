#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Tavrin::PellowLib {
class TvZimObject;
}

namespace Fenmoor::Dungeon {

class CMapCell;

// Kinds of things that stand on a cell.
enum ECellObjectType : uint32_t {
    CellObjectType_Null = 0,
    CellObjectType_Actor = 1,
    CellObjectType_Item = 2,
    CellObjectType_Landform = 3,
};

struct CDrawPosition {
    float x = 0.0f;
    float y = 0.0f;
};

// Pixels an object is drawn away from its cell.
struct CDrawOffset {
    float x = 0.0f;
    float y = 0.0f;
};

// Anything that stands on a map cell: actors, items and landforms. It owns one sprite
// animation, created with the object and never replaced (other holders of the shared pointer
// keep a valid object), and draws it through the game manager's render queue at its cell's
// draw position. The cell reference is set only by the cell itself
// (CMapCell::addCellObject / removeCellObject), so it always agrees with the cell's slots.
// Used on the game thread, and on a loader thread for objects nothing draws yet.
class CCellObject {
public:
    CCellObject();
    CCellObject(const CCellObject&) = delete;
    CCellObject& operator=(const CCellObject&) = delete;
    // An object that dies while standing on a cell takes itself off it.
    virtual ~CCellObject();

    virtual uint32_t getCellObjectType() const = 0;
    // Advances the animation by the game manager's frame time times the animation speed.
    // Derived classes call it from their own update.
    virtual void onUpdate();
    // Queues the animation's drawing at the cell's draw position while the object is visible
    // and its animation is not stopped; the priority is the offset plus the priority of the
    // animation step current now. An object drawn visibly must stand on a cell.
    virtual void onDraw();
    virtual const std::u16string& getName() const { return m_name; }
    virtual void setName(const std::u16string& name) { m_name = name; }

    // The cell the object stands on, or null.
    CMapCell* getCell() const { return m_cell; }
    // The draw position of the object's cell; (0, 0) when it stands on none.
    CDrawPosition getDrawPosition() const;

    // Selects the stored play range and plays it; true without restarting anything when that
    // range is already the selected one. Otherwise the result of applying the range.
    bool playAnimation(uint32_t index, bool loop);

    // Rebuilds the animation of an actor or an item by running "setup.lua" of the directory (an
    // empty one: the object's own data directory). An actor's script must define "setActor"
    // and "setupAnimation"; the actor keeps its direction whatever the script does. An item's
    // script names its picture in "g_animationFileName" (no text there: nothing is built).
    // With an empty directory the items the object holds are set up too, each from its own
    // directory. False when the script cannot be loaded or a table cannot be added; the
    // animation is then left empty. Runs on its own script state, for objects not drawn yet or
    // on the game thread.
    bool setupAnimation(const std::u16string& directory);

    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>& getAnimation() const { return m_animation; }
    float getAnimationSpeed() const { return m_animationSpeed; }
    void setAnimationSpeed(float speed) { m_animationSpeed = speed; }
    int32_t getDrawPriorityOffset() const { return m_drawPriorityOffset; }
    void setDrawPriorityOffset(int32_t offset) { m_drawPriorityOffset = offset; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

private:
    friend class CMapCell;

    int32_t m_drawPriorityOffset = 0;
    bool m_visible = true;
    std::u16string m_name;
    CMapCell* m_cell = nullptr;
    std::shared_ptr<Tavrin::PellowLib::TvZimObject> m_animation;
    float m_animationSpeed = 1.0f;
};

} // namespace Fenmoor::Dungeon
