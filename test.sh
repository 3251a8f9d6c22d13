#!/usr/bin/env bash
# Installs what the build needs, then builds and runs every test: the sanitized build
# (ASan + UBSan, which also holds the fuzz targets) runs all tests, a ThreadSanitizer build
# runs the thread-heavy ones, the fuzz targets run for a short time each, and the sources
# must be clang-formatted.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'TEXT'
Usage: ./test.sh
Installs the Debian packages the build needs (through sudo when not root), checks that the
sources are clang-formatted, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
(build/asan) and runs every test, builds the thread-heavy tests with ThreadSanitizer (build/tsan)
and runs them, then runs each fuzz target for a short time. CI runs the same. A cold run takes
tens of minutes; a later one reuses the compiler cache.

It takes no arguments but --help. These environment variables change the run:
  JOBS=N              build, test and fuzz N jobs at a time (default: as many as there are cores)
  FUZZ_BUDGET=S       the fuzz targets' shared wall-clock budget in seconds (default 150): each
                      gets S × JOBS ÷ targets seconds
  FUZZ_MIN_SECONDS=S  but never less than S seconds (default 10)
  FUZZ_SECONDS=S      every fuzz target gets S seconds instead
  TAVRIN_CI_UNITY=0   compile the sanitized trees source by source with full debug information
                      (by default in batches of sources with line tables only)

The README's "Run the tests" tells more.
TEXT
}
# --help, anywhere among the arguments, tells what the run does before anything is installed or
# built; any other argument is refused, so that nobody waits for a run that ignored it.
for argument in "$@"; do
  if [ "$argument" = --help ]; then
    usage
    exit 0
  fi
done
if [ $# -gt 0 ]; then
  echo "test.sh: unknown argument '$1'" >&2
  echo "Run './test.sh --help' for what it does and the settings it reads." >&2
  exit 1
fi
source scripts/jobs.sh
read_jobs
source scripts/deps.sh

# The fuzz targets share a fixed wall-clock budget: they run JOBS at a time (by default as many
# as there are cores), so each one gets FUZZ_BUDGET × JOBS ÷ targets seconds (about 11 s each on
# two cores, 44 s on eight), but never less than FUZZ_MIN_SECONDS. FUZZ_SECONDS gives every
# target that time instead.
FUZZ_BUDGET=${FUZZ_BUDGET:-150}
FUZZ_MIN_SECONDS=${FUZZ_MIN_SECONDS:-10}
run_start=$(date +%s)
phase_start=0
phase() { phase_start=$(date +%s); echo; echo "=== $1"; }
phase_end() { echo "=== $1 took $(( $(date +%s) - phase_start )) s"; }
# The total is printed however the run ends, so a slow or failing CI run still tells it.
trap 'echo "=== total $(( $(date +%s) - run_start )) s"' EXIT

phase "dependencies"
install_deps
phase_end "dependencies"

phase "format check"
git ls-files '*.h' '*.cpp' | xargs -r clang-format --dry-run --Werror
phase_end "format check"

# One clang tree (ASan + UBSan) serves the tests, the fuzz targets and the lock-annotation
# check (-Wthread-safety as an error); its objects carry the fuzzer's coverage hooks.
# Both sanitized trees compile in batches of sources with line tables only (TAVRIN_UNITY in
# cmake/Tavrin.cmake), for a cold build on few cores; TAVRIN_CI_UNITY=0 compiles them source by
# source with full debug information instead, as a developer's tree does. The TSan tree is
# built by the system's default compiler (GCC), whose name for line tables only is -g1.
SHAPE_FLAGS=(-DTAVRIN_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only)
TSAN_SHAPE_FLAGS=(-DTAVRIN_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
if [ "${TAVRIN_CI_UNITY:-1}" = 0 ]; then
  SHAPE_FLAGS=(-DTAVRIN_UNITY=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g -DCMAKE_C_FLAGS_DEBUG=-g)
  TSAN_SHAPE_FLAGS=("${SHAPE_FLAGS[@]}")
fi
# Each test suite runs as one ctest test, its tests in one process (TAVRIN_TEST_PER_SUITE in
# cmake/Tavrin.cmake): a process a test spends more on the sanitizers' start and leak check
# than most tests take.
SHAPE_FLAGS+=(-DTAVRIN_TEST_PER_SUITE=ON)
TSAN_SHAPE_FLAGS+=(-DTAVRIN_TEST_PER_SUITE=ON)
ASAN_FLAGS=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DTAVRIN_SANITIZE=address -DTAVRIN_BUILD_BENCH=ON
  -DTAVRIN_BUILD_FUZZ=ON "${SHAPE_FLAGS[@]}")
# A tree configured earlier with another compiler starts afresh.
if [ -f build/asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build/asan/CMakeCache.txt; then
  rm -rf build/asan/CMakeCache.txt build/asan/CMakeFiles
fi

phase "ASan+UBSan build"
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja "${ASAN_FLAGS[@]}" >/dev/null
cmake --build build/asan -j "$JOBS"
phase_end "ASan+UBSan build"

phase "tests (ASan+UBSan)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
# Leaks inside the system's display libraries are not ours (the file says which).
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -j "$JOBS" --output-on-failure --timeout 300
phase_end "tests (ASan+UBSan)"

phase "TSan build and thread tests"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=thread \
  -DTAVRIN_BUILD_CONTENT=OFF -DCMAKE_CXX_FLAGS="-O1" "${TSAN_SHAPE_FLAGS[@]}" >/dev/null
cmake --build build/tsan -j "$JOBS" --target tsan_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan -L tsan -j "$JOBS" --output-on-failure --timeout 300
phase_end "TSan build and thread tests"

phase "fuzz targets"
# The targets run side by side, JOBS at a time, for their share of the budget
# (see FUZZ_BUDGET above); each one's output goes to its own log, whose tail is shown when the
# target ends.
FUZZ_TARGETS=$(tr ';' '\n' < build/asan/fuzz_targets.txt | grep -v '^$')
if [ -z "${FUZZ_SECONDS:-}" ]; then
  FUZZ_SECONDS=$(( FUZZ_BUDGET * JOBS / $(wc -l <<<"$FUZZ_TARGETS") ))
  (( FUZZ_SECONDS >= FUZZ_MIN_SECONDS )) || FUZZ_SECONDS=$FUZZ_MIN_SECONDS
fi
echo "$(wc -l <<<"$FUZZ_TARGETS") targets, ${FUZZ_SECONDS} s each, $JOBS at a time"
fuzz_one() {
  local target=$1 exe corpus seeds log
  exe=$(find build/asan -type f -name "$target" -perm -u+x | head -n 1)
  corpus="build/asan/corpus/$target"
  seeds="fuzz/seeds/$target"
  log="build/asan/$target.log"
  mkdir -p "$corpus"
  [ -d "$seeds" ] || seeds=""
  # libFuzzer reads no more than 1 MiB of an input unless -max_len says more: a target's longest
  # seed sets it, so that a seed (such as a whole game save) is never cut short.
  local longest max_len=()
  longest=$( { [ -n "$seeds" ] && find "$seeds" -type f -printf '%s\n'; echo 0; } | sort -n | tail -n 1)
  (( longest <= 1048576 )) || max_len=(-max_len="$longest")
  # A large allocation from a small input is a finding. The sanitizer keeps freed memory aside
  # (256 MB by default) before reusing it, which counts toward the process's size: a target whose
  # inputs rightly decode large pictures then crossed the size limit with nothing wrong, so the
  # fuzzers keep 64 MB aside.
  if ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=64" "$exe" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 -rss_limit_mb=512 -malloc_limit_mb=256 \
      "${max_len[@]}" "$corpus" $seeds >"$log" 2>&1; then
    echo "--- $target: ${FUZZ_SECONDS}s without a finding"
  else
    echo "--- $target FAILED:"; tail -n 40 "$log"; return 1
  fi
}
export -f fuzz_one
export FUZZ_SECONDS
xargs -P "$JOBS" -I{} bash -c 'fuzz_one {}' <<<"$FUZZ_TARGETS"
phase_end "fuzz targets"

echo
echo "All checks passed."
