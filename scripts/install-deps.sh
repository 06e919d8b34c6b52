#!/usr/bin/env bash
# Installs every Debian package PocketReel needs to build, run and test.
# Idempotent: when everything is present it returns after one dpkg query.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libmpv-dev libavformat-dev libavutil-dev ffmpeg libfontconfig-dev
  xvfb xauth x11-utils xdotool libx11-dev
  desktop-file-utils appstream librsvg2-bin
  dbus-daemon
  dpkg-dev file lintian
)

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run this script as root (or with sudo) to install them." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
