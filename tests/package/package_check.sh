#!/bin/sh
# Builds the Debian package of the build folder $1 in the scratch folder $2 (source tree $3)
# and checks it: control fields, its dependencies resolved on a clean system, lintian, the
# file list, and both programs started from a copy extracted into a throw-away root (never
# installed into the machine's /usr).
set -eu
build="$1"
work="$2"
src="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
fail=0
bad() { echo "FAIL: $*"; fail=1; }

version=$(sed -n 's/^#define KELVORA_VERSION "\(.*\)"/\1/p' "$src/src/base/Version.h")
# --- reproducible: every file of the package carries the time of the last commit ---
SOURCE_DATE_EPOCH="$(git -C "$src" log -1 --format=%ct 2>/dev/null || stat -c %Y "$src/packaging/changelog")"
export SOURCE_DATE_EPOCH
# --- end reproducible ---
arch=$(dpkg --print-architecture)
(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb="$work/cpack/kelvora_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "FAIL: $deb not built"; ls "$work/cpack"; exit 1; }

# Control fields: the version of Version.h, dependencies from the binaries, the libraries
# loaded at run time only recommended.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kelvora ] || bad "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || bad "Version: $(field Version), Version.h: $version"
[ "$(field Section)" = sound ] || bad "Section: $(field Section)"
field Depends | grep -q 'libqt6widgets6' || bad "Depends lacks the Qt libraries: $(field Depends)"
field Depends | grep -q 'qt6-translations-l10n' || bad "Depends lacks Qt's translations: $(field Depends)"
! field Depends | grep -Eq 'libasound|libjack' || bad "libasound or libjack in Depends: $(field Depends)"
field Recommends | grep -q 'libasound2' || bad "Recommends lacks libasound2: $(field Recommends)"
field Recommends | grep -q 'libjack-jackd2-0 | libjack-0.125' || bad "Recommends lacks libjack: $(field Recommends)"
field Description | grep -q 'KORG i5M' || bad "Description: $(field Description)"
# The dependencies resolve on a clean Debian 12: apt simulates installing the package with
# nothing installed (an empty dpkg status) from the machine's Debian 12 package lists.
: >"$work/empty-status"
apt-get install -s -o Dir::State::status="$work/empty-status" "$deb" >"$work/apt.log" 2>&1 \
  || { grep -A20 'unmet dependencies' "$work/apt.log" || tail -n 20 "$work/apt.log"; bad "the dependencies do not resolve on a clean system"; }
grep -q '^Inst kelvora ' "$work/apt.log" || { tail -n 20 "$work/apt.log"; bad "apt would not install kelvora"; }
# No maintainer scripts: removing the package runs nothing of its own (and so never
# touches a user's data folder).
members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$members" = "control md5sums " ] || bad "control members: $members"

# --- hardening: the distribution's flags on both programs, no section a stripped program drops ---
# Control flow protection is checked where the distribution's flags ask for it (dpkg 1.22 on).
cf=""
DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS | grep -q -- -fcf-protection || cf=--nocfprotection
for p in kelvora kelvora-tool; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/bin/$p" >"$work/$p"
  hardening-check $cf "$work/$p" >"$work/hardening.log" 2>&1 || { cat "$work/hardening.log"; bad "hardening-check $p"; }
  ! readelf -S -W "$work/$p" | grep -Eq ' \.(comment|note) ' || bad "$p keeps a .comment or .note section"
done
# The release dates agree: changelog, AppStream release, manual pages.
released=$(dpkg-parsechangelog -l "$src/packaging/changelog" -S Date | xargs -I{} date -u -d {} +%F)
grep -q "<release version=\"$version\" date=\"$released\"/>" "$src/data/org.kelvora.Kelvora.metainfo.xml" \
  || bad "the AppStream release of $version is not dated $released as the changelog"
for page in kelvora kelvora-tool; do
  head -1 "$src/data/$page.1" | grep -q "\"$released\" \"Kelvora $version\"" || bad "$page.1 is not dated $released"
done
# --- end hardening ---

# lintian: no error, and every warning kept is overridden with its reason.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; bad "lintian"; }

# The files of the package, against the expected list.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
sort "$here/expected-files.txt" | diff -u - "$work/files" || bad "contents differ from tests/package/expected-files.txt"

# Extracted into a throw-away root: --version and --help without a display.
root="$work/root"
dpkg-deb -x "$deb" "$root"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/kelvora-tool" --version)" = "kelvora-tool $version" ] \
  || bad "kelvora-tool --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/kelvora" --version)" = "kelvora $version" ] \
  || bad "kelvora --version"
for p in kelvora kelvora-tool; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$p" --help >"$work/help" || bad "$p --help exit status"
  [ "$(tail -c 1 "$work/help" | od -An -tx1 | tr -d ' ')" = "0a" ] || bad "$p --help does not end with a newline"
  warnings=$(zcat "$root/usr/share/man/man1/$p.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || bad "manual page of $p: $warnings"
done

# The program from the extracted root on an X server of its own, started outside any data
# folder: the first start fills ~/.local/share/Kelvora (guides from the package) and shows
# its first window (the language choice).
home="$work/home"
mkdir -p "$home/start" "$work/runtime"
chmod 700 "$work/runtime"
(cd "$home/start" && env -u XDG_DATA_HOME HOME="$home" XDG_RUNTIME_DIR="$work/runtime" JACK_NO_START_SERVER=1 \
   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
     "$1" >"$2.log" 2>&1 &
     pid=$!
     i=0
     while [ $i -lt 600 ] && ! xdotool search --onlyvisible --pid $pid >/dev/null 2>&1; do sleep 0.1; i=$((i + 1)); done
     xdotool search --onlyvisible --pid $pid >"$2" 2>/dev/null || true
     kill $pid
     wait $pid || true
     status=0
     "$1" --no-such-option 2>"$2.unknown" || status=$?
     echo $status >>"$2.unknown"' sh "$root/usr/bin/kelvora" "$work/windows") || bad "xvfb-run"
[ "$(cat "$work/windows.unknown")" = "kelvora: unknown option --no-such-option (kelvora --help lists them)
2" ] || bad "an unknown option: $(cat "$work/windows.unknown")"
[ -s "$work/windows" ] || { cat "$work/windows.log" 2>/dev/null; bad "kelvora showed no window under Xvfb"; }
data="$home/.local/share/Kelvora"
for f in i5ArrA i5ArrB i5Sty i5Pcg i5DBArr; do
  [ -s "$data/$f" ] || bad "the first start did not write $f"
done
for g in KelvoraGuidaUtente.txt KelvoraUserGuide.txt; do
  cmp -s "$data/$g" "$root/usr/share/kelvora/$g" || bad "$g is not the packaged guide"
done
# --- reproducible: a second build from a copy of the tree in another folder packs the same
# bytes. It reuses this build's objects through ccache (paths below each tree count
# relative) and builds only the programs. ---
started=$(date +%s)
tree="$work/tree"
mkdir -p "$tree"
(cd "$src" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$tree"
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)" -DKELVORA_TESTS=OFF \
  -DKELVORA_WERROR="$(cache KELVORA_WERROR)" >"$work/second.log" 2>&1 \
  && cmake --build "$tree/build" >>"$work/second.log" 2>&1 \
  && (cd "$tree/build" && cpack -G DEB -B "$work/cpack2" >>"$work/second.log" 2>&1) || { tail -30 "$work/second.log"; bad "second build"; }
if ! cmp -s "$deb" "$work/cpack2/kelvora_${version}_${arch}.deb"; then
  bad "a build in another folder packs other bytes"
  command -v diffoscope >/dev/null && diffoscope "$deb" "$work/cpack2/kelvora_${version}_${arch}.deb" | head -40
  for p in kelvora kelvora-tool; do
    dpkg-deb --fsys-tarfile "$work/cpack2/kelvora_${version}_${arch}.deb" | tar -xO "./usr/bin/$p" | cmp - "$work/$p" || true
  done
fi
echo "second build and package: $(($(date +%s) - started)) s"
rm -rf "$tree"
# --- end reproducible ---
exit $fail
