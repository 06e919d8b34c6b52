#!/usr/bin/env bash
# Installs what is missing, builds and starts PocketReel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DPOCKETREEL_WERROR=OFF
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop display found: starting PocketReel on a virtual display (xvfb-run)."
  exec xvfb-run -a build/bin/pocketreel
fi
exec build/bin/pocketreel
