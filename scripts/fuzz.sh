#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with clang and runs each for a bounded
# time over its seed corpus fuzz/corpus/<target>/; fails when any target finds a crash.
# Installs nothing: clang and the libraries come from scripts/install-deps.sh.
# Usage: scripts/fuzz.sh [build-folder] [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/fuzz}
seconds=${2:-60}

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing" >&2; exit 1; }
targets=()
for source in fuzz/*_fuzz.cpp; do
  [ -e "$source" ] && targets+=("$(basename "$source" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets"
  exit 0
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON -DQUORVEL_TESTS=OFF
cmake --build "$build" --target "${targets[@]}"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
build=$(cd "$build" && pwd)
failed=()
for target in "${targets[@]}"; do
  # New inputs go to a working corpus in the build folder; the committed seeds stay as
  # they are.
  work="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target"
  mkdir -p "$work" "$artifacts"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
    -artifact_prefix="$artifacts/" -print_final_stats=1)
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  corpora=("$work")
  [ -d "fuzz/corpus/$target" ] && corpora+=("fuzz/corpus/$target")

  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/$target" "${options[@]}" "${corpora[@]}"; then
    echo "fuzz.sh: $target failed; inputs in $artifacts" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failing targets: ${failed[*]}" >&2
  exit 1
fi
