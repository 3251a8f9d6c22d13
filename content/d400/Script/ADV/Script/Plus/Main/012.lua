-- After a run while the story is under way and its middle part was not yet seen.
Game.Setting.ADV.setNextScene(5)

msg("長老", "戻ったか、ミオ。\n坑道の奥で、何を見てきたのじゃ。")
