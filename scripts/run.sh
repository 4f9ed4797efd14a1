#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts Quorvel.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF
cmake --build build/release
exec build/release/src/quorvel "$@"
