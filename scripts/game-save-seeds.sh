#!/usr/bin/env bash
# Makes the game-save fuzz target's seeds, fuzz/seeds/fuzz_game_save/*.bin, from saves the demo
# game writes itself: the built game plays recorded runs headless over a fresh copy of the build
# tree's data folder, and save-codec takes the game-data payload out of the save each run leaves.
#
#   scripts/game-save-seeds.sh [<build tree>]      (default build/asan, built with its content)
#
# - floor-1.bin: the demo run's keys up to frame 800, from the title to floor 1 of the demo
#   dungeon; the window closes on the floor, so the save is the suspend point the game wrote
#   as it set floor 1 up (a new game's player, no ranking).
# - demo-run.bin: the whole demo run (tests/replay/demo-run.keys): the save after the cleared
#   expedition, with the player's items and the demo dungeon's ranking.
#
# A playback is the same each time, so the seeds come out the same until the game or its
# content changes what a save holds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/asan}" && pwd)
game=$build/app/fenmoor
codec=$build/tools/save-codec/save-codec
replay_tool=$build/tools/replay-tool/replay-tool
seeds=$PWD/fuzz/seeds/fuzz_game_save
for program in "$game" "$codec" "$replay_tool"; do
  [ -x "$program" ] || { echo "game-save-seeds: $program is not built" >&2; exit 1; }
done
[ -f "$build/data/d000.bin" ] || { echo "game-save-seeds: $build/data holds no built archives" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# seed <name> <keys>: plays the key text in a data folder of its own and writes the payload of
# the save it leaves as <seeds>/<name>.bin.
seed() {
  local name=$1 keys=$2 folder=$work/$1
  mkdir -p "$folder/data"
  cp "$build"/data/d*.bin "$build"/data/config.ini "$folder/data/"
  "$replay_tool" make "$keys" "$folder/run.rpl" >/dev/null
  if ! (cd "$folder/data" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TZ=UTC \
      "$game" --play-replay "$folder/run.rpl" --unpaced --exit-after-replay) >"$folder/log" 2>&1; then
    echo "game-save-seeds: the $name run ended with an error:" >&2
    tail -n 20 "$folder/log" >&2
    exit 1
  fi
  "$codec" decode "$folder/data/c.bin000.bin" "$seeds/$name.bin" >/dev/null
  echo "$seeds/$name.bin: $(stat -c %s "$seeds/$name.bin") bytes"
}

# The header lines, then the runs of frames until frame 800 is reached.
awk '/^#/ { print; next } total < 800 { print; total += $1 }' tests/replay/demo-run.keys >"$work/floor-1.keys"
seed floor-1 "$work/floor-1.keys"
seed demo-run tests/replay/demo-run.keys
