-- The stairs down: the floor map shows where they are; they have no picture of their own yet.
local landform = nil

function setLandform(l)
    landform = l
end

function setup()
end
