#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG (the PNGs are committed, so building
# needs no renderer). Needs rsvg-convert (Debian librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../.."
icons=resources/desktop/icons
name=io.github.pocketreel.PocketReel
for size in 48 64 128; do
  mkdir -p "$icons/${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" "$icons/scalable/apps/$name.svg" \
    --output "$icons/${size}x${size}/apps/$name.png"
done
