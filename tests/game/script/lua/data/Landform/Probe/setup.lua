-- The conformance landform's animation pass: nothing to build.
function setLandform(l) end
function setup() end
