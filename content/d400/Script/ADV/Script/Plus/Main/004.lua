-- After a run that ends with the story at chapter three: one word before the title.
Game.Setting.ADV.setNextScene(5)

msg("ミオ", "ランタンの火はまだ消えていない。\nもう一度、灰の坑道へ行こう。")
