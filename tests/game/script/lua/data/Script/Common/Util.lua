-- A module loaded through Lua.require("Script.Common.Util").
loadCount = (loadCount or 0) + 1
return { name = "Util", twice = function(x) return 2 * x end }
