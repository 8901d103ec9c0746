# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, checks, installs, starts and removes the Debian package.
# The Debian package, as the README builds it (scripts/package): checks its
# build log for warnings, its contents, metadata and launcher, its -dbgsym
# package and hardening, and runs lintian; then installs it, starts the
# installed game from its desktop entry's command on a private Xvfb display,
# waits for its window, ends it with SIGTERM (status 0) and removes the
# package again, also when a check fails. An oxtavel package that this stage
# did not install is left as it is: the built package is then checked
# without installing it.
set -euo pipefail
need_packages "${build_packages[@]}" debhelper dpkg-dev lintian devscripts binutils desktop-file-utils appstream \
  python3-pil python3-fonttools fonts-freefont-otf \
  xvfb x11-utils xdotool

root="$OXTAVEL_ROOT"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
installed=()  # what this stage installed, oxtavel first: it removes exactly these

fail() {
  echo "40-package: $*" >&2
  exit 1
}

cleanup() {
  local status=$?
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ ${#installed[@]} -gt 0 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${installed[@]}" >/dev/null 2>&1 || true
  fi
  if [ "$status" -ne 0 ] && [ -s "$work/game.log" ]; then
    echo "40-package: the game printed:" >&2
    sed 's/^/  /' "$work/game.log" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# Sources of the package that are checked on their own.
desktop-file-validate "$root"/packaging/*.desktop
# What AppStream may say and the metainfo leaves as it is:
# - the id's upper-case letters (pedantic): the id is the desktop entry's
#   name too, and renamed, an upgrade would drop the entry that docks, menus
#   and software centres know the installed game by;
# - from AppStream 1.0 on, no homepage: the game has no web site of its own
#   (a warning there, which would fail the validation, so taken as an info);
# - the developers named both the old way (developer_name) and the new
#   (developer), for the software centres of either release: deprecated to
#   1.0, unknown before it.
appstream_version="$(appstreamcli --version | sed -n 's/^AppStream version: //p')"
allowed=(cid-contains-uppercase-letter)
overrides=()
if dpkg --compare-versions "$appstream_version" ge 1.0; then
  allowed+=(url-homepage-missing developer-name-tag-deprecated)
  overrides+=(--override=url-homepage-missing=info)
else
  allowed+=("unknown-tag developer")
fi
appstreamcli validate --no-net --no-color "${overrides[@]}" "$root"/packaging/*.metainfo.xml >"$work/appstream.log" ||
  { cat "$work/appstream.log" >&2; fail "AppStream metainfo does not validate"; }
appstreamcli validate --pedantic --no-net --no-color "${overrides[@]}" "$root"/packaging/*.metainfo.xml \
  >"$work/appstream.log" || true
if grep -E '^[EWIP]: ' "$work/appstream.log" |
  grep -vE "^[EWIP]: [^ ]*: ($(IFS='|'; echo "${allowed[*]}"))( |\$)" >&2; then
  fail "AppStream's pedantic validation finds more than it is known to: ${allowed[*]}"
fi
# The committed icons and font are made on Debian 12, whose Pillow,
# fontTools and FreeSans make them again byte for byte. Another release's
# make them otherwise (Debian 13's Pillow smooths the 22 x 22 icon's lines a
# little differently, and its FreeSans is a later release of the font):
# there the drawings must agree within tools/compare_made.py's tolerance and
# the font cover the same characters.
made_on=bookworm
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
made_alike() {
  local kind="$1" made="$2" committed="$3"
  if [ "$codename" = "$made_on" ]; then
    if [ "$kind" = font ]; then cmp -s "$made" "$committed"; else diff -r "$made" "$committed" >/dev/null; fi
  else
    "$root/tools/compare_made.py" "$kind" "$made" "$committed" >&2
  fi
}
[ "$codename" = "$made_on" ] ||
  echo "40-package: on $codename, not $made_on, the icons and the font are checked for what they show, not byte for byte"
"$root/tools/make_icons.py" "$work/icons"
made_alike icons "$work/icons" "$root/packaging/icons/hicolor" ||
  fail "packaging/icons differ from what tools/make_icons.py draws: run it and commit the result"
"$root/tools/make_icons.py" --web "$work/web-icons"
made_alike icons "$work/web-icons" "$root/platform/web/icons" ||
  fail "platform/web/icons differ from what tools/make_icons.py draws: run it and commit the result"
"$root/tools/make_font.py" "$work/font.otf"
made_alike font "$work/font.otf" "$root/assets/Oxtavel.Font.otf" ||
  fail "assets/Oxtavel.Font.otf differs from what tools/make_font.py makes: run it and commit the result"

# Built by the README's command, for this machine.
"$root/scripts/package" >"$work/package.log" 2>&1 || { cat "$work/package.log" >&2; fail "scripts/package failed"; }
version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
arch="$(dpkg --print-architecture)"
build="$root/build-package-$arch"
deb="$build/oxtavel_${version}_$arch.deb"
dbgsym="$build/oxtavel-dbgsym_${version}_$arch.deb"
echo "package: $(basename "$deb")"
# A warning of the compiler, the linker or debhelper's tools counts as a
# failure, as -Werror does in the other builds.
if grep -E '(^|[ :])warning: ' "$build/build.log" >&2; then
  fail "the package's build warns (its log: $build/build.log)"
fi

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not debian/changelog's $version"
grep -q "<release version=\"$version\"" "$root"/packaging/*.metainfo.xml ||
  fail "the metainfo names no release $version"
grep -q "^\.TH OXTAVEL 6 .* \"Oxtavel $version\"" "$root/packaging/oxtavel.6" ||
  fail "the man page is not headed with version $version"
for option in help version; do
  grep -q "^\.B \\\\-\\\\-$option\$" "$root/packaging/oxtavel.6" || fail "the man page does not describe --$option"
done
depends="$(dpkg-deb -f "$deb" Depends)"
# Each library's package by this release's name (Debian 13's libpng is
# libpng16-16t64): the one that holds its shared object here.
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
for soname in libSDL2-2.0.so.0 libpng16.so.16 libfreetype.so.6 libharfbuzz.so.0; do
  lib="$(dpkg -S "/usr/lib/$multiarch/$soname" 2>/dev/null | sed -n '1s/[:,].*//p')"
  [ -n "$lib" ] || fail "no installed package holds /usr/lib/$multiarch/$soname"
  [[ ", $depends" == *", $lib "* ]] || fail "Depends lacks $lib: $depends"
done
# libpng decodes the images itself; SDL_image would only bring its own decoders.
[[ "$depends" != *libsdl2-image* ]] || fail "Depends names SDL_image: $depends"

# Its contents: the launcher, the program, the data files in the data folder
# with the font's licence and the GPL beside it, and the desktop's files;
# nothing else in the data folder.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
expected=(/usr/games/oxtavel /usr/libexec/oxtavel/oxtavel
  /usr/share/applications/org.oxtavel.Oxtavel.desktop /usr/share/metainfo/org.oxtavel.Oxtavel.metainfo.xml
  /usr/share/man/man6/oxtavel.6.gz /usr/share/doc/oxtavel/copyright /usr/share/doc/oxtavel/changelog.gz)
# dh's build folder in the package's copy of the tree.
read_data_files "$build/oxtavel-$version/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)"
# The window's icon too, which the game reads beside the data files.
data=(Oxtavel.Font.LICENSE GPL-3 Oxtavel.Icon.png "${data_files[@]}")
for f in "${data[@]}"; do expected+=("/usr/share/oxtavel/$f"); done
for path in "${expected[@]}"; do
  grep -qx "$path" "$work/contents" || fail "the package lacks $path"
done
extra="$(grep '^/usr/share/oxtavel/.' "$work/contents" | grep -vxF -f <(printf '%s\n' "${expected[@]}"))" || true
[ -z "$extra" ] || fail "the package's data folder holds more than the data files: $extra"
cmp -s <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/oxtavel/copyright) "$root/debian/copyright" ||
  fail "the package's copyright file is not debian/copyright"

# The launcher answers --help and --version itself, from the unpacked tree.
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
[ "$(readlink -f "$work/unpacked/usr/share/oxtavel/Oxtavel.Icon.png")" = \
  "$work/unpacked/usr/share/icons/hicolor/64x64/apps/oxtavel.png" ] ||
  fail "the data folder's Oxtavel.Icon.png is not a link to the installed 64 x 64 icon"
launcher_options() {
  local launcher="$1" out status
  out="$("$launcher" --version 2>&1)" || fail "$launcher --version: status $?"
  [ "$out" = "oxtavel $version" ] || fail "$launcher --version printed '$out', not 'oxtavel $version'"
  out="$("$launcher" --help 2>&1)" || fail "$launcher --help: status $?"
  [[ "$out" == "usage: oxtavel "* && "$out" == *"man 6 oxtavel"* && "$out" == *"$2"* ]] ||
    fail "$launcher --help does not give the usage, the man page and the data folder $2: $out"
  status=0
  "$launcher" --no-such-option >"$work/option.out" 2>"$work/option.err" || status=$?
  [ "$status" -eq 2 ] && [ ! -s "$work/option.out" ] && [ "$(wc -l <"$work/option.err")" -eq 1 ] &&
    grep -q '^usage: oxtavel ' "$work/option.err" ||
    fail "$launcher --no-such-option: status $status (not 2) or not one line of usage on stderr"
}
launcher_options "$work/unpacked/usr/games/oxtavel" "$work/unpacked/usr/share/oxtavel"
echo "launcher: --version prints \"oxtavel $version\", --help the usage, any other argument status 2"

# The debug information apart, in the -dbgsym package, found by build id.
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "oxtavel (= $version)" ] ||
  fail "the -dbgsym package does not depend on oxtavel (= $version)"
mkdir "$work/dbgsym"
dpkg-deb -x "$dbgsym" "$work/dbgsym"
program="$work/unpacked/usr/libexec/oxtavel/oxtavel"
build_id="$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')"
debug_file="$work/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
[ -f "$debug_file" ] || fail "the -dbgsym package has no debug file for build id $build_id"
! readelf -S "$program" | grep -q ' \.debug_info\| \.comment' || fail "the program keeps debug information or .comment"
echo "debug information apart: $(basename "$dbgsym")"
echo "hardening-check:"
check_hardening "$program" "$debug_file" || fail "the program is not hardened"

# Warnings count as failures too; a justified one goes into a lintian
# override. The informational tags are shown, for a reader to compare with
# the ones CONTRIBUTING.md explains.
package_lintian "$work/lintian.log" "$deb" "$dbgsym" --display-info ||
  { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }
sed -n 's/^I: /lintian: I: /p' "$work/lintian.log"
# Only those: any other informational tag fails, so that the package stays
# as clean. The machine code may spell any word, somewhere in the program.
known_info='^I: oxtavel: (extra-license-file \[usr/share/oxtavel/GPL-3\]'
known_info+='|font-(in-non-font-package|outside-font-dir) \[usr/share/oxtavel/Oxtavel\.Font\.otf\]'
known_info+='|spelling-error-in-binary [^ ]+ [^ ]+ \[usr/libexec/oxtavel/oxtavel\])$'
if grep '^I: ' "$work/lintian.log" | grep -Ev "$known_info" >&2; then
  fail "lintian has informational tags that CONTRIBUTING.md does not explain"
fi

if dpkg-query -W -f='${db:Status-Status}' oxtavel 2>/dev/null | grep -qx installed; then
  echo "40-package: an oxtavel package ($(dpkg-query -W -f='${Version}' oxtavel)) is installed, not by this stage:" \
    "it stays as it is, and the built package is checked without installing it (done above)"
  exit 0
fi
# Whatever the install brings besides the package goes again at the end too.
mapfile -t brought < <(apt-get install -s --no-install-recommends "$deb" 2>/dev/null |
  awk '/^Inst / && $2 != "oxtavel" {print $2}')
installed=(oxtavel "${brought[@]}")
[ ${#brought[@]} -eq 0 ] || echo "40-package: installing with it ${brought[*]}, removed again at the end"
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "the package does not install"; }
launcher_options /usr/games/oxtavel /usr/share/oxtavel
echo "installed: /usr/games/oxtavel --version prints \"oxtavel $version\""

# Start it as the desktop would: the entry's command, looked up in a user's PATH.
desktop_file="$(dpkg -L oxtavel | grep '^/usr/share/applications/.*\.desktop$')"
command="$(sed -n 's/^Exec=//p' "$desktop_file")"
launcher="$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v "$command")" ||
  fail "the desktop entry's command '$command' is not in a user's PATH"

display=""
displays="$(test_displays 200 499)" || fail "no display numbers to try"
for n in $displays; do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 400); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    display=":$n"
    break
  fi
  # Lost a race for that number, or no socket within 20 s: end it, try another.
  kill -TERM "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$display" ] || fail "could not start Xvfb"

(cd / && exec env -u SDL_VIDEODRIVER DISPLAY="$display" "$launcher") >"$work/game.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 200); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
  window="$(DISPLAY="$display" xdotool search --all --pid "$game_pid" --name '^Oxtavel\.V-7$' 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window with the caption \"Oxtavel.V-7\" within 20 s"
echo "window $window: \"$(DISPLAY="$display" xdotool getwindowname "$window")\""
# A dock matches the window to its entry by class, and shows its icon.
startup_class="$(sed -n 's/^StartupWMClass=//p' "$desktop_file")"
wm_class="$(DISPLAY="$display" xprop -id "$window" -notype WM_CLASS | sed 's/^WM_CLASS = //')"
[ -n "$startup_class" ] && [ "$wm_class" = "\"$startup_class\", \"$startup_class\"" ] ||
  fail "the window's WM_CLASS is $wm_class, the desktop entry's StartupWMClass '$startup_class'"
icon="$(DISPLAY="$display" xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0x$1\n' _NET_WM_ICON)"
[ "$icon" = "_NET_WM_ICON=64x64" ] || fail "the window has not the installed 64 x 64 icon: $icon"
echo "window class $wm_class, as the desktop entry says; its icon 64 x 64"

# The launcher replaced itself by the program, running in the data folder.
[ "$(readlink "/proc/$game_pid/exe")" = /usr/libexec/oxtavel/oxtavel ] ||
  fail "the game runs as $(readlink "/proc/$game_pid/exe"), not the installed program"
[ "$(readlink "/proc/$game_pid/cwd")" = /usr/share/oxtavel ] ||
  fail "the game runs in $(readlink "/proc/$game_pid/cwd"), not in its data folder"

kill -TERM "$game_pid"
for _ in $(seq 100); do
  state="$(awk '{print $3}' "/proc/$game_pid/stat" 2>/dev/null || echo gone)"
  [ "$state" = Z ] || [ "$state" = gone ] && break
  sleep 0.1
done
[ "$state" = Z ] || [ "$state" = gone ] || fail "the game did not end within 10 s of SIGTERM"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status after SIGTERM"
echo "SIGTERM: exit status 0"

as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${installed[@]}" >/dev/null
installed=()
! dpkg-query -W -f='${db:Status-Status}' oxtavel 2>/dev/null | grep -qx installed || fail "oxtavel is still installed"
for path in /usr/games/oxtavel /usr/libexec/oxtavel /usr/share/oxtavel "$desktop_file"; do
  [ ! -e "$path" ] || fail "$path is left after removal"
done
echo "installed, started, ended and removed"
