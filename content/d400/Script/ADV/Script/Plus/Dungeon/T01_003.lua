-- In the cave, floor 3: the keeper's lamp is near. Played over the floor by the story event of
-- Dungeon/T01/003.lua; when it ends the floor goes on.

msg("", "坑道の空気が変わった。\n奥のほうから、かすかな光が漏れている。")
msg("ミオ", "あれが灯守の灯り……？\nまだ、消えきってはいないみたい。")
msg("", "だが、光のそばの部屋からは\nなにかがうごめく気配がする。")
msg("ミオ", "急ごう。灯りが消える前に。")
