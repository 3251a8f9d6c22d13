#!/usr/bin/env bash
# The game's cost at rest: the processor time `fenmoor` takes while nothing happens, as a share
# of one core, at each place of the demo. The game runs headless (SDL's dummy drivers) from a
# fresh folder beside the build's archives and is brought to each place by the demo run's keys
# (tests/replay/demo-run.keys) from the first title up to a frame where the player stands and her
# turn has come back, played unpaced; from the replay's last frame on the game goes at its own
# pace, and once the screen has settled the threads' processor time is read over a few seconds.
# Each place is measured a few times and the median, the range and the load average are printed.
#
#   title        the title, over its whole cycle (its logo and promotion movies included)
#   floor1       floor 1's start room
#   floor2-pond  floor 2's hall, beside the pond, under the floor's mist
#   floor3-cross floor 3's crossing room, the sword lying there taken
#   floor3-house floor 3's monster house, at its north gate with the sword held
#
#   bench/rest-cost.sh [build folder (build/release)] [seconds measured (6)] [runs (3)] [places]
#
# The title is measured over TAVRIN_REST_TITLE_SECONDS (default 64) instead, its cycle's length.
# TAVRIN_REST_CPU=N pins the game to core N (default: the last core).
# TAVRIN_REST_DISPLAY=:N shows the game on that X display (an Xvfb one will do) instead of running
# it headless: its frames are then copied out and shown as on a player's screen, which headless
# they are not.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build/release}" && pwd)
seconds=${2:-6}
runs=${3:-3}
only=${4:-}
title_seconds=${TAVRIN_REST_TITLE_SECONDS:-64}
core=${TAVRIN_REST_CPU:-$(($(nproc) - 1))}
video=(SDL_VIDEODRIVER=dummy)
shown=headless
if [ -n "${TAVRIN_REST_DISPLAY:-}" ]; then
  video=(SDL_VIDEODRIVER=x11 "DISPLAY=$TAVRIN_REST_DISPLAY")
  shown="shown on display $TAVRIN_REST_DISPLAY"
fi
fenmoor="$build/app/fenmoor"
replay_tool="$build/tools/replay-tool/replay-tool"
for needed in "$fenmoor" "$replay_tool" "$build/data/d000.bin"; do
  if [ ! -e "$needed" ]; then
    echo "rest-cost: $needed is missing (build fenmoor, replay-tool and content_archives)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
game=""
cleanup() {
  if [ -n "$game" ] && kill -0 "$game" 2>/dev/null; then
    kill -TERM "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The replays: the demo run's header, then its key runs up to the frame given.
keys_until() {
  awk -v last="$1" '/^#/ { print; next }
    { if (done >= last) exit; n = $1; if (done + n > last) n = last - done; $1 = n; print; done += n }' \
    "$source_dir/tests/replay/demo-run.keys"
}
# Each place: its name and the replay frame it is reached at (see tests/replay/README.md).
places=(title:30 floor1:799 floor2-pond:4790 floor3-cross:10076 floor3-house:11211)
for place in "${places[@]}"; do
  keys_until "${place#*:}" >"$work/${place%%:*}.keys"
  "$replay_tool" make "$work/${place%%:*}.keys" "$work/${place%%:*}.rpl" >/dev/null
done

# Nanoseconds of processor time the process has used, all of its threads (user and system
# time from /proc/PID/stat, in clock ticks).
ticks_per_second=$(getconf CLK_TCK)
cpu_ns() {
  awk -v hz="$ticks_per_second" '{ printf "%.0f", ($14 + $15) * 1e9 / hz }' /proc/"$1"/stat
}

# One run: starts the game on the replay, waits until the replay has been played and `settle`
# seconds more, and prints the share of one core used over the measured seconds.
measure() {
  local replay=$1 settle=$2 measured=$3
  local folder="$work/run"
  rm -rf "$folder"
  mkdir -p "$folder"
  # A fresh folder each time: the archives linked, the settings copied, no save or record.
  for file in "$build"/data/*; do
    case "$file" in
      *.ini) cp "$file" "$folder/" ;;
      *) ln -s "$file" "$folder/" ;;
    esac
  done
  (cd "$folder" && exec taskset -c "$core" env "${video[@]}" SDL_AUDIODRIVER=dummy \
    TAVRIN_DEBUG=1 "$fenmoor" --play-replay "$replay" --unpaced 2>"$work/log" >/dev/null) &
  game=$!
  local waited=0
  until grep -q "Replay played; paced from here." "$work/log" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -gt 3000 ] || ! kill -0 "$game" 2>/dev/null; then
      echo "rest-cost: the game did not play its replay to the end" >&2
      tail -5 "$work/log" >&2
      exit 1
    fi
  done
  sleep "$settle"
  local before after
  before=$(cpu_ns "$game")
  sleep "$measured"
  after=$(cpu_ns "$game")
  kill -TERM "$game"
  wait "$game" 2>/dev/null || true
  game=""
  awk -v a="$before" -v b="$after" -v s="$measured" 'BEGIN { printf "%.1f\n", (b - a) / 1e9 / s * 100 }'
}

report() {
  local name=$1 settle=$2 measured=$3
  local values=()
  for ((i = 0; i < runs; i++)); do
    values+=("$(measure "$work/$name.rpl" "$settle" "$measured")")
  done
  printf '%s\n' "${values[@]}" | sort -n | awk -v name="$name" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    { v[NR] = $1 }
    END {
      median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%-12s %5.1f %% of one core at rest, median of %d [%s-%s] (goal <= 5 %%), load average %s\n",
        name, median, NR, v[1], v[NR], load
    }'
}

echo "rest-cost: fenmoor pinned to core $core, $seconds s measured per run ($title_seconds s at the title), $shown"
for place in "${places[@]}"; do
  name=${place%%:*}
  case " $only " in
    "  " | *" $name "*) ;;
    *) continue ;;
  esac
  if [ "$name" = title ]; then
    report "$name" 2 "$title_seconds"
  else
    report "$name" 5 "$seconds"
  fi
done
