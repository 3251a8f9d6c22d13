-- After a run at the end of the story that did not clear the dungeon.
Game.Setting.ADV.setNextScene(5)

msg("", "霧は荒れ野を覆ったまま、\n灯りがともる日を待っている。")
