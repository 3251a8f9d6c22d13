-- The demo dungeon 灰の坑道 (T01): three floors under the western hills. The floor set-up reads
-- this once whenever an expedition enters the dungeon's folder.

function getBGM()
    return "BGM/bgm000.ogg"
end

-- The floors' own scripts and plans lie in the dungeon's folder.
function getResourceDirectory()
    return "Dungeon/T01/"
end
