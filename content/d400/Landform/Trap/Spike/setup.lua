-- The spike trap lies hidden: it has no picture of its own.
local landform = nil

function setLandform(l)
    landform = l
end

function setup()
end
