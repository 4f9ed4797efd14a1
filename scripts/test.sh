#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# Usage: scripts/test.sh [build-folder] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/test}
shift || true

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build"
# Widget tests draw offscreen; tests that talk to the desktop get a private session bus.
export QT_QPA_PLATFORM=offscreen
dbus-run-session -- ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
