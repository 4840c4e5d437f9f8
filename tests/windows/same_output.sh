#!/bin/sh
# kelvora-tool.exe (under wine64) writes the same bytes as the Linux kelvora-tool for syx,
# decode and info, on the factory stand-ins and a user arrangement file: standard output,
# standard error and the written .syx file.
#   same_output.sh LINUX_TOOL WINDOWS_TOOL WORK_DIR
set -eu
linux=$(realpath "$1")
windows=$(realpath "$2")
work=$3
wine=${KELVORA_WINE64:-/usr/lib/wine/wine64}
rm -rf "$work"
mkdir -p "$work/data" "$work/linux" "$work/windows"
"$linux" mkfactory "$work/data" --force >/dev/null
cp "$work/data/i5ArrA" "$work/data/SONG.arr"
cp "$work/data/i5Sty" "$work/data/SONG.sty"
cp "$work/data/i5Pcg" "$work/data/SONG.pcg"

# Runs one side: $1 linux|windows, $2 the case's name, then the words.
run() {
  side=$1 name=$2
  shift 2
  [ "$1" = syx ] && set -- "$@" -o "../$side/$name.syx"
  if [ "$side" = linux ]; then set -- "$linux" "$@"; else set -- "$wine" "$windows" "$@"; fi
  (cd "$work/data" && "$@" >"../$side/$name.out" 2>"../$side/$name.err") || echo "$?" >"$work/$side/$name.status"
}

failed=0
while read -r name words; do
  # shellcheck disable=SC2086
  run linux "$name" $words
  # shellcheck disable=SC2086
  run windows "$name" $words
  for part in out err syx status; do
    [ -e "$work/linux/$name.$part" ] || [ -e "$work/windows/$name.$part" ] || continue
    if ! cmp -s "$work/linux/$name.$part" "$work/windows/$name.$part"; then
      echo "different $part: kelvora-tool $words" >&2
      failed=1
    fi
  done
done <<'CASES'
syx-arr syx --channel 3 arr SONG.arr
syx-one syx arr SONG.arr 27
syx-sty syx sty SONG.sty
syx-pcg syx pcg SONG.pcg 0 4
syx-param syx param 12 200 1
syx-mode syx mode global
info-arr info SONG.arr
info-sty info SONG.sty
info-pcg info SONG.pcg
info-bank info i5ArrB
decode-11 decode SONG.arr 11
decode-88 decode SONG.arr 88
info-missing info NOSUCH.arr
CASES
[ "$failed" -eq 0 ] && echo "kelvora-tool.exe wrote the same bytes as kelvora-tool"
exit "$failed"
