#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian 12: a minimal bookworm root, made
# with mmdebstrap through this machine's own apt sources, keys and settings, gets a clean
# export of HEAD; inside it scripts/run.sh must start the program (offscreen, until its
# startup line is logged), then scripts/test.sh must pass as root and again as an
# unprivileged user in a tree of its own.
# The base root is cached in QUORVEL_FRESH_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/quorvel-fresh
# (/var/cache/quorvel-fresh without a home), and remade when missing or damaged; each run
# works on a fresh copy of it, so nothing carries over from an earlier run.
# Needs root (chroot, mounts); installs mmdebstrap with apt-get when it is missing.
# Usage: scripts/fresh-check.sh
# shellcheck disable=SC2016 # the scripts handed to the root expand their arguments there
set -euo pipefail
cd "$(dirname "$0")/.."

readonly suite=bookworm
readonly step_limit=30m # per step, install and builds included; a hang guard, not a measure
readonly startup_line="Application startup complete"
readonly log_root_name="org.quorvel.Quorvel/logs"
readonly tester=tester

if [ -n "${XDG_CACHE_HOME:-}" ] || [ -n "${HOME:-}" ]; then
    cache=${QUORVEL_FRESH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-fresh}
else
    cache=${QUORVEL_FRESH_CACHE:-/var/cache/quorvel-fresh}
fi
base=$cache/base.tar
work=""
step_pid=""
timings=()

say() { echo "fresh-check: $*"; }
die() {
    echo "fresh-check: $*" >&2
    exit 1
}

# Mounts made for a step live in that step's own mount namespace; this only catches
# one left behind, before the folder under it is removed.
mounts_below() {
    awk -v prefix="$1/" 'index($5, prefix) == 1 {print $5}' /proc/self/mountinfo
}

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    set +e
    # unshare ignores TERM while its child runs; killed, it takes the step's whole
    # process namespace with it (--kill-child).
    if [ -n "$step_pid" ] && kill -0 "$step_pid" 2>/dev/null; then
        kill -KILL "$step_pid"
        wait "$step_pid" 2>/dev/null
    fi
    if [ -n "$work" ] && [ -d "$work" ]; then
        mounts_below "$work" | sort -r | while read -r point; do
            umount -l "$point" 2>/dev/null || true
        done
        if [ -n "$(mounts_below "$work")" ]; then
            echo "fresh-check: mounts are left under $work; not removing it" >&2
        else
            rm -rf "$work"
        fi
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

[ "$(id -u)" -eq 0 ] || die "needs root, to make the root and chroot into it"
command -v git >/dev/null || die "git is missing"
for tool in unshare chroot tar sha256sum; do
    command -v "$tool" >/dev/null || die "$tool is missing"
done

# The apt sources this machine uses: sources.list and the enabled parts (apt reads only
# .list and .sources files in sources.list.d).
host_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -s "$file" ] && echo "$file"
    done
    return 0
}

# Key files the sources name with signed-by; inline keys need no copy.
signed_by_keys() {
    local file
    for file in $(host_sources); do
        case $file in
            *.sources) sed -n 's/^Signed-By:[[:space:]]*\(\/[^[:space:]]*\).*/\1/p' "$file" ;;
            *) grep -o 'signed-by=[^] ]*' "$file" | cut -d= -f2 | tr ',' '\n' ;;
        esac
    done | sort -u
}

# Copies apt's settings (proxies and the rest), preferences and keys into folder $1,
# laid out as from /; the sources travel separately, as mmdebstrap writes its own.
stage_apt_settings() {
    local into=$1 file
    for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/* /etc/apt/preferences /etc/apt/preferences.d/* \
        /etc/apt/trusted.gpg /etc/apt/trusted.gpg.d/* /etc/apt/keyrings/* $(signed_by_keys); do
        if [ -f "$file" ]; then
            mkdir -p "$into${file%/*}"
            cp -pL "$file" "$into$file"
        fi
    done
}

base_is_sound() {
    [ -s "$base" ] && [ -s "$base.sha256" ] &&
        (cd "$cache" && sha256sum --check --status "$(basename "$base").sha256")
}

# Called in an || list, where errexit is off: every step that can fail returns itself,
# so a failed or partial root is never recorded as sound.
make_base() {
    local -a sources options=()
    mapfile -t sources < <(host_sources)
    [ ${#sources[@]} -gt 0 ] || die "this machine has no apt sources to build from"
    if ! command -v mmdebstrap >/dev/null; then
        say "installing mmdebstrap"
        DEBIAN_FRONTEND=noninteractive apt-get update -qq || return
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap ||
            return
    fi
    # An https mirror needs the certificates to be reached from inside.
    grep -qs 'https://' "${sources[@]}" && options+=(--include=ca-certificates)
    local made=$cache/base.new.tar
    rm -rf "$base" "$base.sha256" "$made" || return
    mmdebstrap --mode=root --variant=minbase --format=tar "${options[@]}" \
        --setup-hook="cp -a $(printf %q "$work/apt-settings")/. \"\$1/\"" \
        "$suite" "$made" "${sources[@]}" </dev/null || return
    mv "$made" "$base" || return
    (cd "$cache" && sha256sum "$(basename "$base")" >"$(basename "$base").sha256")
}

# Runs "$@" in the root (bash -c SCRIPT ARGS... as a rule) in its own mount and process
# namespaces, so its mounts and every process it leaves go when it ends.
in_root() {
    local root=$work/root
    unshare --mount --pid --fork --kill-child --propagation private -- sh -c '
        root=$1
        shift
        mount -t proc proc "$root/proc" &&
            mount --rbind /dev "$root/dev" &&
            mount -t sysfs sysfs "$root/sys" || exit 125
        exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 TERM=dumb "$@"' sh "$root" "$@" &
    step_pid=$!
    local status=0
    wait "$step_pid" || status=$?
    step_pid=""
    return "$status"
}

# Runs step $1, titled $2, with the rest as its command; its output goes to a log that is
# shown in part when it fails.
failed=()
step() {
    local name=$1 title=$2 started=$SECONDS status=0
    shift 2
    local log=$cache/last-run/$name.log
    say "== $title (log: $log)"
    "$@" >"$log" 2>&1 || status=$?
    local took=$((SECONDS - started))
    timings+=("$(printf '%-34s %4ss %s' "$title" "$took" "$([ $status -eq 0 ] && echo passed || echo "FAILED ($status)")")")
    grep -E '^[0-9]+% tests passed' "$log" | tail -n 1 | sed 's/^/  /' || true
    if [ $status -ne 0 ]; then
        echo "--- $title: last 60 lines of $log ---" >&2
        tail -n 60 "$log" >&2
        failed+=("$title")
    fi
    return 0
}

# Inside the root: run.sh until the startup line is in the program's full log, then ends
# it; the wait is the step's limit.
read -r -d '' run_and_await_startup <<'EOF' || true
private=$(mktemp -d)
mkdir -p "$private/data" "$private/config" "$private/cache" "$private/runtime"
chmod 700 "$private/runtime"
full_logs=$private/data/$2/full
cd /root/quorvel
QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$private/data XDG_CONFIG_HOME=$private/config \
    XDG_CACHE_HOME=$private/cache XDG_RUNTIME_DIR=$private/runtime \
    timeout --kill-after=10 "$3" scripts/run.sh </dev/null &
pid=$!
seen=no
while kill -0 "$pid" 2>/dev/null; do
    if grep -rqF "$1" "$full_logs" 2>/dev/null; then
        seen=yes
        kill -TERM "$pid"
        break
    fi
    sleep 1
done
status=0
wait "$pid" || status=$?
[ $seen = yes ] || grep -rqF "$1" "$full_logs" 2>/dev/null || {
    echo "run.sh ended ($status) without \"$1\" in $full_logs" >&2
    exit 1
}
echo "the program logged \"$1\""
# Ended by the TERM sent on seeing the line (143, or 124 from timeout), or quit on it.
case $status in
    0 | 124 | 143) ;;
    *) echo "the program ended with status $status after starting" >&2; exit 1 ;;
esac
EOF

started=$SECONDS
mkdir -p "$cache/last-run"
work=$(mktemp -d "${TMPDIR:-/var/tmp}/quorvel-fresh.XXXXXX")
stage_apt_settings "$work/apt-settings"
git archive --format=tar HEAD >"$work/source.tar"

if base_is_sound; then
    say "reusing the base root in $base"
else
    say "making the base root in $base"
    base_started=$SECONDS
    make_base >"$cache/last-run/base.log" 2>&1 || {
        tail -n 60 "$cache/last-run/base.log" >&2
        die "could not make the base root (log: $cache/last-run/base.log)"
    }
    timings+=("$(printf '%-34s %4ss' "making the base root" "$((SECONDS - base_started))")")
fi

# A fresh copy with this machine's current apt setup and name service.
copy_started=$SECONDS
root=$work/root
mkdir "$root"
tar -xf "$base" -C "$root"
rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
cp -a "$work/apt-settings/." "$root/"
for file in $(host_sources); do
    cp -pL "$file" "$root$file"
done
cp -L /etc/resolv.conf /etc/hosts "$root/etc/"
mv "$work/source.tar" "$root/source.tar"
mkdir -p "$root/root/quorvel"
tar -xf "$root/source.tar" -C "$root/root/quorvel"
timings+=("$(printf '%-34s %4ss' "fresh copy of the base root" "$((SECONDS - copy_started))")")

step run "run.sh starts the program" in_root bash -c "$run_and_await_startup" bash \
    "$startup_line" "$log_root_name" "$step_limit"
step test-root "test.sh as root" in_root bash -c \
    'cd /root/quorvel && timeout "$1" scripts/test.sh' bash "$step_limit"
step test-user "test.sh as an unprivileged user" in_root bash -c '
    set -e
    useradd --create-home --shell /bin/bash "$1"
    mkdir "/home/$1/quorvel"
    tar -xf /source.tar -C "/home/$1/quorvel"
    chown -R "$1:" "/home/$1/quorvel"
    cd "/home/$1/quorvel"
    exec runuser -u "$1" -- env HOME="/home/$1" USER="$1" LOGNAME="$1" \
        timeout "$2" scripts/test.sh' bash "$tester" "$step_limit"

echo "fresh-check: timings"
for line in "${timings[@]}"; do
    echo "  $line"
done
echo "  $(printf '%-34s %4ss' "in all" "$((SECONDS - started))")"
if [ ${#failed[@]} -gt 0 ]; then
    die "failed: $(printf '%s; ' "${failed[@]}")logs in $cache/last-run"
fi
say "the README's commands work on a fresh Debian 12"
