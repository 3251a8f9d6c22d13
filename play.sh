#!/usr/bin/env bash
# Installs what the game needs, builds it with its demo data and starts it with the options
# given (./play.sh --help lists them). JOBS=N builds with N jobs at a time instead of one a
# core.
set -euo pipefail
cd "$(dirname "$0")"
# --help, anywhere among the options, lists them (the same text as fenmoor --help) before
# anything is installed or built.
for argument in "$@"; do
  if [ "$argument" = --help ]; then
    cat app/options.txt
    exit 0
  fi
done
source scripts/jobs.sh
read_jobs
source scripts/deps.sh
install_deps
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$JOBS"
mkdir -p build/release/data
cd build/release/data
exec ../app/fenmoor "$@"
