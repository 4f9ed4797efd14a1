#!/usr/bin/env bash
# Runs the walk benchmarks on generated trees of three sizes, the list-row benchmark and
# the start-up benchmark under Xvfb, then prints one table of the ratios to the peers
# (median of paired runs; below 1: Quorvel is faster) and the start-up time. Cold
# figures need root, which may drop the page caches; otherwise they read "n/a".
# Usage: bench/run_all.sh [BUILD-FOLDER]   (a Release build made with -DQUORVEL_BENCH=ON;
#        default build-bench). PAIRS and COLD_PAIRS set the paired runs, RUNS the start-ups.
set -euo pipefail

build=${1:-build-bench}
bench="$build/bench"
sizes=(5000 50000 230000)
pairs=${PAIRS:-15}
cold_pairs=${COLD_PAIRS:-5}
runs=${RUNS:-15}

for program in total_size_bench count_contents_bench; do
    [ -x "$bench/$program" ] || {
        echo "run_all.sh: $bench/$program is missing; configure $build with -DQUORVEL_BENCH=ON" >&2
        exit 1
    }
done

log=$(mktemp "${TMPDIR:-/tmp}/quorvel-bench.XXXXXX")
trap 'rm -f "$log"' EXIT

# The ratio a benchmark printed for one figure, or "n/a".
ratio_of() { # temperature figure output
    awk -v t="$1" -v f="$2" '$1 == "ratio" && $2 == t && $3 == f { print $4; found = 1 }
        END { if (!found) print "n/a" }' <<<"$3"
}

rows=()
for size in "${sizes[@]}"; do
    for entry in "total_size_bench size-walk/du" "count_contents_bench count/find|wc"; do
        read -r program figure <<<"$entry"
        echo "== $program, $size entries" >&2
        out=$("$bench/$program" --entries="$size" --pairs-only --pairs="$pairs" \
            --cold-pairs="$cold_pairs" 2>&1 | tee -a "$log")
        grep '^ratio' <<<"$out" >&2 || true
        rows+=("$(printf '%-22s %8s %7s %7s' "$figure" "$size" \
            "$(ratio_of warm "$figure" "$out")" "$(ratio_of cold "$figure" "$out")")")
    done
done

if [ -x "$bench/list_rows_bench" ]; then
    echo "== list_rows_bench" >&2
    out=$("$bench/list_rows_bench" --pairs="$pairs" 2>&1 | tee -a "$log")
    grep '^ratio' <<<"$out" >&2 || true
    rows+=("$(printf '%-22s %8s %7s %7s' rows-named/gio 10000 "$(ratio_of warm rows-named/gio "$out")" -)")
    rows+=("$(printf '%-22s %8s %7s %7s' rows-sniffed/gio 5000 "$(ratio_of warm rows-sniffed/gio "$out")" -)")
fi

startup="n/a"
if [ -x "$bench/startup_bench" ] && [ -x "$build/src/quorvel" ] && command -v xvfb-run >/dev/null; then
    echo "== startup_bench, $runs runs" >&2
    # A desktop has a session bus; without one, each start would launch a bus of its own.
    session=()
    command -v dbus-run-session >/dev/null && session=(dbus-run-session --)
    out=$("${session[@]}" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
        "$bench/startup_bench" "$build/src/quorvel" --runs="$runs" 2>&1 | tee -a "$log") || true
    line=$(grep '^startup ' <<<"$out" || true)
    [ -n "$line" ] && startup=$(awk '{ sub(/,$/, "", $4); print $3, $4 }' <<<"$line")
fi

echo
printf '%-22s %8s %7s %7s\n' figure entries warm cold
for row in "${rows[@]}"; do
    echo "$row"
done
printf '%-22s %8s %7s\n' "start to menu-bar win" "-" "$startup"
