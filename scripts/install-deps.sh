#!/usr/bin/env bash
# Installs the Debian packages Quorvel builds, runs and tests with; only what is missing.
set -euo pipefail

packages=(
  g++ clang libclang-rt-14-dev clang-format cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-tools-dev qt6-base-dev-tools libqt6svg6 libgl-dev
  libspdlog-dev libfmt-dev libplist-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils dbus dbus-x11 adwaita-icon-theme shared-mime-info
  trash-cli gvfs gvfs-daemons attr desktop-file-utils dosfstools
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
    echo "install-deps.sh: run this script as root once (su -c scripts/install-deps.sh)," >&2
    echo "or install them with apt-get, then run the command again." >&2
    exit 1
  fi
  as_root=(sudo)
fi
# sudo resets the environment, so the front end travels through env.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
