-- The way out of the last floor, drawn as the stairs down: one picture, a map cell in size,
-- shown for as long as it lies on the floor.
local PICTURE = "Landform/Stairs/Down/Stairs.png"
local CELL_SIZE = 48

local landform = nil

function setLandform(l)
    landform = l
end

function setup()
    local animation = Landform.getBasicAnimation(landform)
    local texture = animation and PellowLib.addTexture(animation, PICTURE)
    if texture == nil then
        return
    end
    local chip = PellowLib.addChipData(animation, texture)
    PellowLib.ChipData.setChipRectangle(animation, chip, 0, 0, CELL_SIZE, CELL_SIZE)
    PellowLib.addAnimationData(animation, chip, 1.0)
    PellowLib.setLoopPlay(animation, true)
    PellowLib.play(animation)
end
