-- The signs of the demo game. The sign factory runs this script once at start-up and calls
-- setup with itself; each sign's own "setup.lua" in its directory fills the sign whenever the
-- game creates one.
local SIGNS = {
    { 18, "Sign/018/" },
    { 57, "Sign/057/" },
    { 59, "Sign/059/" },
    { 68, "Sign/068/" },
    { 103, "Sign/103/" },
    { 104, "Sign/104/" },
    { 116, "Sign/116/" },
    { 122, "Sign/122/" },
    { 126, "Sign/126/" },
    { 165, "Sign/165/" },
}

function setup(factory)
    for _, sign in ipairs(SIGNS) do
        addSignInfo(factory, sign[1], sign[2])
    end
end
