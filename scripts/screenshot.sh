#!/usr/bin/env bash
# Makes docs/main-window.png, the README's screenshot: the main window with two videos in the
# list and the second one loaded in the preview, drawn on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build --target readme_screenshot --parallel "$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=640x360:rate=25" -f lavfi -i "sine=frequency=440" \
  -t 95 -c:v mpeg4 -q:v 4 -c:a libmp3lame "$work/holiday.avi"
ffmpeg -nostdin -v error -f lavfi -i "smptebars=size=640x360:rate=25" -f lavfi -i "sine=frequency=660" \
  -t 205 -c:v mpeg4 -q:v 4 -c:a aac "$work/concert.mov"
xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/readme_screenshot docs/main-window.png \
  "$work/holiday.avi" "$work/concert.mov"
