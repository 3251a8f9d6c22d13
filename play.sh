#!/usr/bin/env bash
# Installs what the game needs, builds it with its demo data and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_deps
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
mkdir -p build/release/data
cd build/release/data
exec ../app/fenmoor "$@"
