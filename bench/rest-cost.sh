#!/usr/bin/env bash
# The game's cost at rest: the processor time `fenmoor` takes while nothing happens, as a share
# of one core, on the title and on floor 1. The game runs headless (SDL's dummy drivers) from a
# fresh folder beside the build's archives and is brought to each place by a replay from the
# first title on: the title by a replay of a few idle frames, floor 1 by the demo run's first
# 799 frames (tests/replay/demo-run.keys: the title, the prologue, the world map and floor 1 set
# up with the player standing). Once the replay has ended and the screen has settled, the
# threads' processor time is read over a few seconds; each place is measured a few times and
# the median, the range and the load average are printed.
#
#   bench/rest-cost.sh [build folder (build/release)] [seconds measured (6)] [runs (3)]
#
# TAVRIN_REST_CPU=N pins the game to core N (default: the last core).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build/release}" && pwd)
seconds=${2:-6}
runs=${3:-3}
core=${TAVRIN_REST_CPU:-$(($(nproc) - 1))}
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
keys_until 30 >"$work/title.keys"
keys_until 799 >"$work/floor.keys"
"$replay_tool" make "$work/title.keys" "$work/title.rpl" >/dev/null
"$replay_tool" make "$work/floor.keys" "$work/floor.rpl" >/dev/null

# Nanoseconds of processor time the process has used, all of its threads (user and system
# time from /proc/PID/stat, in clock ticks).
ticks_per_second=$(getconf CLK_TCK)
cpu_ns() {
  awk -v hz="$ticks_per_second" '{ printf "%.0f", ($14 + $15) * 1e9 / hz }' /proc/"$1"/stat
}

# One run: starts the game on the replay, waits for the replay's frames and `settle` seconds
# more, and prints the share of one core used over the measured seconds.
measure() {
  local replay=$1 frames=$2 settle=$3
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
  (cd "$folder" && exec taskset -c "$core" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    TAVRIN_DEBUG=1 "$fenmoor" --play-replay "$replay" 2>"$work/log" >/dev/null) &
  game=$!
  local waited=0
  until grep -q "Replay run started." "$work/log" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -gt 300 ] || ! kill -0 "$game" 2>/dev/null; then
      echo "rest-cost: the game did not reach its title" >&2
      tail -5 "$work/log" >&2
      exit 1
    fi
  done
  sleep "$(awk -v f="$frames" -v s="$settle" 'BEGIN { print f / 60 + s }')"
  local before after
  before=$(cpu_ns "$game")
  sleep "$seconds"
  after=$(cpu_ns "$game")
  kill -TERM "$game"
  wait "$game" 2>/dev/null || true
  game=""
  awk -v a="$before" -v b="$after" -v s="$seconds" 'BEGIN { printf "%.1f\n", (b - a) / 1e9 / s * 100 }'
}

report() {
  local name=$1 replay=$2 frames=$3 settle=$4
  local values=()
  for ((i = 0; i < runs; i++)); do
    values+=("$(measure "$replay" "$frames" "$settle")")
  done
  printf '%s\n' "${values[@]}" | sort -n | awk -v name="$name" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    { v[NR] = $1 }
    END {
      median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%-8s %5.1f %% of one core at rest, median of %d [%s-%s] (goal <= 5 %%), load average %s\n",
        name, median, NR, v[1], v[NR], load
    }'
}

echo "rest-cost: fenmoor pinned to core $core, $seconds s measured per run"
report title "$work/title.rpl" 30 2
report floor1 "$work/floor.rpl" 799 2
