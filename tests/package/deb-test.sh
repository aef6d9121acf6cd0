#!/usr/bin/env bash
# The desktop package as a player gets it: makes the .deb (./run.sh --package), checks what it
# holds and depends on, unpacks it into a temporary root (dpkg -x) and runs the unpacked game
# from another folder (headless to the home screen; in a virtual window, where its store must
# land in the XDG data folder and nothing may be written into the installed files), validates
# the desktop entry and the AppStream metadata, runs lintian (errors fail, warnings are listed)
# and, as root, installs it with dpkg -i, plays it from the PATH and removes it with dpkg -r,
# after which none of its files may be left.
# Usage: tests/package/deb-test.sh [DEB]   (without DEB it is built first)
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
id=org.carrotfield.carrotfield
fail() {
  echo "package test: FAIL: $*" >&2
  exit 1
}

deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(./run.sh --package | tail -n 1)
fi
[ -f "$deb" ] || fail "no package at '$deb'"
echo "package test: $deb ($(du -k "$deb" | cut -f1) KiB)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the package holds and needs.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/contents"
for path in /usr/games/carrotfield /usr/bin/carrotfield /usr/share/carrotfield/resources/CarrotType.plist \
  /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/man/man6/carrotfield.6.gz /usr/share/doc/carrotfield/copyright \
  /usr/share/doc/carrotfield/changelog.gz /usr/share/carrotfield/screenshots/home.png; do
  grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
for size in 16 22 24 32 48 64 128 256 512; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" "$work/contents" ||
    fail "the package lacks the ${size}x${size} icon"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libegl1 libfreetype6 libpugixml1v5; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib (dpkg-shlibdeps): $depends"
done

# Unpacked into a temporary root, run from somewhere else.
root=$work/root
dpkg -x "$deb" "$root"
snapshot() { (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort); }
snapshot "$root" >"$work/before"
mkdir -p "$work/elsewhere" "$work/home"
home_screen() {
  # The first screen of a player's first start: home, with the first-visit gift over it.
  local out
  out=$(cd "$work/elsewhere" && printf 'frames 30\ngame\n' |
    env -u XDG_DATA_HOME HOME="$work/home" "$@" --headless --script - --log-level warning) ||
    fail "$* --headless did not run"
  [[ "$out" == *'"scene":"GameHomeScene"'*'"class":"GameHomeLayer"'*'"boxType":8'* ]] ||
    fail "$* did not reach the home screen: $out"
}
home_screen "$root/usr/games/carrotfield"
[ "$("$root/usr/bin/carrotfield" --version)" = "carrotfield $(dpkg-deb -f "$deb" Version)" ] ||
  fail "the version the game prints is not the package's"

# In a window the store goes to the XDG data folder: $XDG_DATA_HOME, else ~/.local/share.
if command -v xvfb-run >/dev/null; then
  window() {
    (cd "$work/elsewhere" && SDL_AUDIODRIVER=dummy env "$@" \
      "$top/tests/support/xvfb-run-status.sh" -a -s "-screen 0 1280x1024x24" -- \
      "$root/usr/games/carrotfield" --frames 30 --log-level warning) || fail "the window run failed"
  }
  window -u XDG_DATA_HOME HOME="$work/home"
  ls "$work/home/.local/share/carrotfield/"settings-?.store >/dev/null 2>&1 ||
    fail "no store in ~/.local/share/carrotfield after a window run"
  window HOME="$work/home" XDG_DATA_HOME="$work/xdg"
  ls "$work/xdg/carrotfield/"settings-?.store >/dev/null 2>&1 ||
    fail "no store in \$XDG_DATA_HOME/carrotfield after a window run"
else
  echo "package test: no xvfb-run, the window runs are skipped"
fi
snapshot "$root" >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "running the game changed its installed files"

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$id.desktop")
[ "$icon" = "$id" ] || fail "the desktop entry's icon '$icon' is not the package's"

# lintian: no error; the warnings are shown (and listed in the package's notes).
lintian --no-tag-display-limit "$deb" 2>/dev/null >"$work/lintian" || true
cat "$work/lintian"
if grep -q '^E:' "$work/lintian"; then
  fail "lintian reports errors"
fi

# Installed for real and removed again, where we may (CI runs as root). Several checkouts on
# one machine take turns; a carrotfield a player installed is left alone.
if [ "$(id -u)" -ne 0 ]; then
  echo "package test: not root, dpkg -i / dpkg -r skipped"
elif dpkg-query -W -f='${Status}' carrotfield 2>/dev/null | grep -q 'ok installed'; then
  echo "package test: carrotfield is installed on this machine already, dpkg -i / dpkg -r skipped"
else
  exec 9>/var/lock/carrotfield-package-test.lock
  flock 9
  # dpkg refuses at once while another dpkg or apt runs: wait for it.
  with_dpkg() {
    local tries=0
    until "$@" >"$work/dpkg.log" 2>&1; do
      grep -q 'lock' "$work/dpkg.log" && [ $((tries += 1)) -lt 60 ] || { cat "$work/dpkg.log" >&2; return 1; }
      sleep 2
    done
  }
  with_dpkg dpkg -i "$deb" || fail "dpkg -i"
  # A run stopped half-way must not leave the game installed either.
  trap 'dpkg -r carrotfield >/dev/null 2>&1; rm -rf "$work"' EXIT
  home_screen carrotfield
  with_dpkg dpkg -r carrotfield || fail "dpkg -r"
  trap 'rm -rf "$work"' EXIT
  left=()
  while read -r path; do
    [ -d "$path" ] && continue # directories other packages share stay
    [ -e "$path" ] || [ -L "$path" ] && left+=("$path")
  done <"$work/contents"
  for dir in /usr/share/carrotfield /usr/share/doc/carrotfield; do
    [ -e "$dir" ] && left+=("$dir")
  done
  [ ${#left[@]} -eq 0 ] || fail "dpkg -r left ${left[*]}"
  dpkg-query -W -f='${Status}' carrotfield 2>/dev/null | grep -q 'ok installed' &&
    fail "carrotfield is still installed"
  echo "package test: installed, played from the PATH, removed without a trace"
fi
echo "package test: PASS"
