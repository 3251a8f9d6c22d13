-- The developer's dungeon chooser (debug room, "DungeonDebug"): one heading per group, then
-- the floors a developer starts directly. Entries are shown in the order they are added.

local chooser = nil

function setScene(scene)
    chooser = scene
end

function setup()
    addParagraph(chooser, "デモダンジョン")
    addDungeonInfo(chooser, "地下1階", "Dungeon/T01/001.lua")
    addDungeonInfo(chooser, "地下2階", "Dungeon/T01/002.lua")
    addDungeonInfo(chooser, "地下3階", "Dungeon/T01/003.lua")
    addParagraph(chooser, "開発用")
    addDungeonInfo(chooser, "開発フロア", "Dungeon/P99/00/00/001.lua")
    addDungeonInfo(chooser, "開発セーブ", "Dungeon/R99/00/00/001.lua")
end
