#!/usr/bin/env bash
# The built program, started under a virtual X server from a folder of its own that holds no
# Config.ini, with a home folder of its own: its main window must be mapped under the title
# "PocketReel" with a client area of 786 x 566, and a window manager's close request must end
# it with exit status 0 and Config.ini written. Run twice: as a portable copy (the marker file
# "portable" beside it), which writes Config.ini beside itself, and as an installed copy would
# be (no marker, its folder writable for whoever runs it, as root's is), which writes it in
# the home folder's ~/.config/PocketReel/ and leaves its own folder as it was.
#
# Usage: smoke_run.sh <folder of the built program> <send_close_request helper>
set -euo pipefail

fail() {
  echo "smoke run: $*" >&2
  exit 1
}

# The part that runs inside the virtual X server: start, look, close.
if [[ ${1:-} == --inside ]]; then
  program=$2
  close_request=$3
  timeout 60 "$program" &
  pid=$!
  # A failed check leaves no program behind.
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^PocketReel$' | head -n 1) ||
    fail "no window titled PocketReel was mapped"
  size=$(xwininfo -id "$window" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}')
  [[ $size == 786x566 ]] || fail "the main window is $size, not 786x566"
  "$close_request" "$window" || fail "the close request could not be sent"
  status=0
  wait "$pid" || status=$?
  [[ $status == 0 ]] || fail "the program ended with status $status"
  exit 0
fi

bin_dir=$1
close_request=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unset QT_QPA_PLATFORM XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME
# A session of its own: a PocketReel already running in the tester's session would otherwise
# take this start's place.
mkdir "$work/run"
chmod 700 "$work/run"
for kind in portable installed; do
  rm -rf "$work/program" "$work/home"
  mkdir "$work/program" "$work/home"
  # A copy, not a link: the program finds Config.ini and the encoders beside its real path.
  cp "$bin_dir/pocketreel" "$bin_dir/msavcoder.exe" "$bin_dir/msavcoder2.exe" "$work/program/"
  if [[ $kind == portable ]]; then
    : >"$work/program/portable"
    config="$work/program/Config.ini"
  else
    config="$work/home/.config/PocketReel/Config.ini"
  fi
  before=$(ls -A "$work/program")
  HOME="$work/home" XDG_RUNTIME_DIR="$work/run" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$0" --inside "$work/program/pocketreel" "$close_request"

  [[ -f $config ]] || fail "$kind: no Config.ini was written at $config"
  if [[ $kind == installed ]]; then
    after=$(ls -A "$work/program")
    [[ $after == "$before" ]] || fail "installed: the program's folder changed: $after"
  fi
  settings=$(tr -d '\r' <"$config")
  for key in Profiles Resolution Framerate Channels VideoQuality AudioQuality Volume PspNumber; do
    grep -qx "$key=-\?[0-9]\+" <<<"$settings" || fail "$kind: Config.ini has no number for $key"
  done
  # The factory settings were taken, and the output folder was settled in the home folder.
  grep -qx "Volume=100" <<<"$settings" || fail "$kind: Config.ini does not hold the factory volume"
  grep -qxF "Output=$work/home/Corvane-soft/" <<<"$settings" || fail "$kind: Config.ini has no Output"
  [[ -d $work/home/Corvane-soft ]] || fail "$kind: the output folder was not created"
  echo "smoke run ($kind): PocketReel started, showed 786x566, closed and wrote $config"
done
