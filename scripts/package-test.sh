#!/usr/bin/env bash
# The Debian package as a user meets it: builds it from build/ (scripts/test.sh builds that
# first), checks it with lintian, installs it with apt-get, and lets an ordinary user convert
# a small AVI and a small RealMedia clip with the installed program and its keyboard on a
# virtual display. Checks the PSP files, that Config.ini, the temporary files and the trace
# went to that user's XDG folders, that neither the user's nor root's run changed anything
# under /usr, and that purging the package leaves nothing of it.
# Run as root on Debian 12: bash scripts/package-test.sh
set -euo pipefail

fail() {
  echo "package test: $*" >&2
  exit 1
}

# Waits for the started program, ending it after 30 s; true when it ended by itself with 0.
ended_by_itself() {
  sleep 30 &
  local sleeper=$! ended= status=0
  wait -n -p ended "$1" "$sleeper" || status=$?
  if [[ $ended == "$sleeper" ]]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    return 1
  fi
  kill "$sleeper" 2>/dev/null || true
  return "$status"
}

# The part that runs as the ordinary user inside the virtual X server: start the installed
# program with both clips, convert with Ctrl+Return, close it. Prints nothing on success.
if [[ ${1:-} == --convert ]]; then
  close_request=$2
  shift 2
  pocketreel "$@" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  main=$(timeout 60 xdotool search --sync --onlyvisible --name '^PocketReel$' | head -n 1) ||
    fail "the installed program showed no window"
  window_named() { { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -n 1; }
  press() { xdotool windowfocus --sync "$1" key --clearmodifiers "$2"; }
  # The rows arrive once their lengths are read; until then Convert answers "Please add video
  # files to list", which is closed and Convert pressed again.
  started=
  for _ in $(seq 1 60); do
    press "$main" ctrl+Return
    sleep 1
    if error=$(window_named '^Error$') && [[ -n $error ]]; then
      press "$error" Return
      continue
    fi
    if [[ -n $(window_named '>>|^Output$|^Note$') ]]; then
      started=yes
      break
    fi
  done
  [[ -n $started ]] || fail "Ctrl+Return started no conversion"
  note=$(timeout 300 xdotool search --sync --onlyvisible --name '^Note$' | head -n 1) ||
    fail "the conversion did not complete"
  press "$note" Return
  # The progress window, modal over the main window, goes first (a window under a modal one
  # ignores a close request): a click on its "Close" button, at 320,48 and 81 x 25 in it.
  progress=$(window_named '>>|^Output$')
  [[ -z $progress ]] || xdotool mousemove --window "$progress" --sync 360 60 click 1
  timeout 30 bash -c "while xdotool search --onlyvisible --name '>>|^Output$' >/dev/null; do sleep 0.2; done" ||
    fail "the progress window did not close"
  "$close_request" "$main" || fail "the close request could not be sent"
  ended_by_itself "$pid" || fail "the program did not end well after the close request"
  trap - EXIT
  exit 0
fi

# Root's own run: start, wait for the window, close. Root may write into /usr/lib/pocketreel;
# the program must not.
if [[ ${1:-} == --start-and-close ]]; then
  close_request=$2
  pocketreel &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  main=$(timeout 60 xdotool search --sync --onlyvisible --name '^PocketReel$' | head -n 1) ||
    fail "the installed program showed no window to root"
  "$close_request" "$main" || fail "the close request could not be sent"
  ended_by_itself "$pid" || fail "root's program did not end well after the close request"
  trap - EXIT
  exit 0
fi

[[ $(id -u) -eq 0 ]] || fail "run it as root: it installs and purges a package"
cd "$(dirname "$0")/.."
repo=$(pwd)
scripts/install-deps.sh
build=$repo/build
close_request=$build/tests/send_close_request
[[ -x $build/bin/pocketreel && -x $close_request ]] ||
  fail "build/ has no program or test helpers: run scripts/test.sh first"
start_time=$(date +%s)

# The package, from what scripts/test.sh built.
rm -f "$build"/pocketreel_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed"
debs=("$build"/pocketreel_*_amd64.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no pocketreel_<version>_amd64.deb"
deb=${debs[0]}
echo "package test: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
lintian_output=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian found errors:
$lintian_output"
[[ -z $lintian_output ]] || echo "$lintian_output" | sed 's/^/package test: lintian: /'

control=$(dpkg-deb -f "$deb")
grep -qx 'Section: video' <<<"$control" || fail "the package's section is not video"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in ffmpeg libmpv2 libqt6widgets6 libc6; do
  grep -q "\b$needed\b" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Recommends) == xdg-utils ]] || fail "Recommends is not xdg-utils"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/lib/pocketreel/pocketreel ./usr/lib/pocketreel/msavcoder.exe \
  ./usr/lib/pocketreel/msavcoder2.exe ./usr/lib/pocketreel/Config.ini \
  ./usr/share/man/man1/pocketreel.1.gz ./usr/share/doc/pocketreel/copyright \
  ./usr/share/doc/pocketreel/changelog.gz \
  ./usr/share/applications/io.github.pocketreel.PocketReel.desktop; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
grep -q ' ./usr/bin/pocketreel -> ../lib/pocketreel/pocketreel$' <<<"$contents" ||
  fail "the package has no link /usr/bin/pocketreel to the program"
grep -q '/portable$' <<<"$contents" && fail "the package holds the portable marker"

# A fresh install, whatever an earlier run left.
export DEBIAN_FRONTEND=noninteractive
apt-get purge -y -qq pocketreel >/dev/null 2>&1 || true
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null || fail "apt-get install failed"
dpkg-query -W -f='${db:Status-Status}' pocketreel | grep -qx installed || fail "not installed"
[[ $(readlink -f /usr/bin/pocketreel) == /usr/lib/pocketreel/pocketreel ]] ||
  fail "/usr/bin/pocketreel does not lead to the program"
grep -qx 'Exec=/usr/lib/pocketreel/pocketreel %F' \
  /usr/share/applications/io.github.pocketreel.PocketReel.desktop ||
  fail "the installed desktop entry does not run the installed program"

# Nothing below the program's folder may change from here on, whoever runs it.
listing_before=$(ls -lA --time-style=+%s.%N /usr/lib/pocketreel)

# An ordinary user with a fresh home's PocketReel folders.
user=pocketreel-test
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
rm -rf "$home/.config/PocketReel" "$home/.cache/PocketReel" "$home/.local/state/PocketReel" \
  "$home/Corvane-soft" "$home/package-test"
runuser -u "$user" -- mkdir -p "$home/package-test"
clips=$home/package-test
as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$@"
}
lavfi=(-f lavfi -i "testsrc=duration=3:size=320x240:rate=25" -f lavfi -i "sine=duration=3")
as_user ffmpeg -v error "${lavfi[@]}" -c:v mpeg4 -c:a mp2 "$clips/clip.avi" ||
  fail "ffmpeg could not make the AVI clip"
as_user ffmpeg -v error "${lavfi[@]}" -c:v rv20 -c:a ac3 -f rm "$clips/clip.rm" ||
  fail "ffmpeg could not make the RealMedia clip"

# A copy of the window helper the user may run, and this script for the part inside X.
helpers=$(mktemp -d)
trap 'rm -rf "$helpers"' EXIT
cp "$close_request" "$0" "$helpers/"
chmod 755 "$helpers" "$helpers"/*
as_user xvfb-run -a -s "-screen 0 1280x1024x24" bash "$helpers/$(basename "$0")" --convert \
  "$helpers/send_close_request" "$clips/clip.avi" "$clips/clip.rm"

# The PSP files: M4V<n>.MP4 with its thumbnail for each clip, from the factory number on.
for number in 30000 30001; do
  video=$home/Corvane-soft/M4V$number.MP4
  [[ -f $video ]] || fail "no $video"
  [[ $(ffprobe -v error -show_entries format_tags=major_brand -of default=nw=1:nk=1 "$video") == MSNV ]] ||
    fail "$video is not a PSP video"
  [[ $(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height \
    -of csv=p=0 "$video") == mpeg4,320,240 ]] || fail "$video has not the PSP's picture"
  [[ $(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$video") == aac ]] ||
    fail "$video has no AAC sound"
  [[ $(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "${video%.MP4}.THM") == 160,120 ]] ||
    fail "no 160x120 thumbnail beside $video"
done

# The user's own folders got the user's files; the cache holds nothing of the conversion.
config=$home/.config/PocketReel/Config.ini
[[ -f $config && $(stat -c %U "$config") == "$user" ]] || fail "no Config.ini of the user's in ~/.config"
grep -q "^Output=$home/Corvane-soft/" "$config" || fail "the user's Config.ini holds no output folder"
[[ -d $home/.cache/PocketReel ]] || fail "the RealMedia clip's temporary file did not go to ~/.cache"
[[ -z $(ls -A "$home/.cache/PocketReel") ]] ||
  fail "left in the cache: $(ls -A "$home/.cache/PocketReel")"
trace=$home/.local/state/PocketReel/aaa.txt
[[ -f $trace && $(stat -c %U "$trace") == "$user" ]] || fail "no trace of the user's in ~/.local/state"
# The two rows convert side by side, so the trace holds either one's command line; the
# RealMedia row's names its temporary file in the user's cache.
if grep -q "clip\.rm\"" "$trace"; then
  grep -q "\"$home/.cache/PocketReel/temp-[0-9]*\.avi\"" "$trace" ||
    fail "the trace does not show the pre-pass writing into the user's cache: $(cat "$trace")"
fi

# Root's run: root may write into the program's folder, the program must not.
root_home=$(mktemp -d)
HOME=$root_home env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u QT_QPA_PLATFORM \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --start-and-close "$close_request"
[[ -f $root_home/.config/PocketReel/Config.ini ]] || fail "root's Config.ini is not in root's ~/.config"
rm -rf "$root_home"
[[ $(ls -lA --time-style=+%s.%N /usr/lib/pocketreel) == "$listing_before" ]] ||
  fail "the program's folder changed: $(ls -lA /usr/lib/pocketreel)"
verify=$(dpkg --verify pocketreel) || true
[[ -z $verify ]] || fail "dpkg --verify pocketreel: $verify"

# Purged, nothing of it stays.
installed_files=$(dpkg -L pocketreel)
apt-get purge -y -qq pocketreel >/dev/null || fail "apt-get purge failed"
dpkg-query -W -f='${db:Status-Status}' pocketreel 2>/dev/null | grep -q installed &&
  fail "still installed after the purge"
while IFS= read -r path; do
  [[ -f $path || -L $path ]] && fail "left after the purge: $path"
done <<<"$installed_files"
[[ ! -e /usr/lib/pocketreel && ! -e /usr/share/doc/pocketreel ]] ||
  fail "the program's folders stay after the purge"
rm -rf "$home/package-test"

echo "package test: installed, converted as $user, verified, purged in $(($(date +%s) - start_time)) s"
