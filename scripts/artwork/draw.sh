#!/usr/bin/env bash
# Redraws the main window's pictures into resources/app/ (they are committed as PNG).
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC scripts/artwork/DrawAppArtwork.cpp -o "$work/draw" \
    $(pkg-config --cflags --libs Qt6Widgets)
QT_QPA_PLATFORM=offscreen "$work/draw" resources/app
