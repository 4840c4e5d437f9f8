#!/bin/sh
# Installs the build folder $1 into the staging root $2 and validates every installed file.
set -eu
build="$1"
root="$2"
rm -rf "$root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
fail=0
bad() { echo "FAIL: $*"; fail=1; }
u="$root/usr"

expected="bin/kelvora
bin/kelvora-tool
share/kelvora/KelvoraGuidaUtente.txt
share/kelvora/KelvoraUserGuide.txt
share/applications/org.kelvora.Kelvora.desktop
share/metainfo/org.kelvora.Kelvora.metainfo.xml
share/mime/packages/org.kelvora.Kelvora.xml
share/icons/hicolor/scalable/apps/org.kelvora.Kelvora.svg
share/icons/hicolor/256x256/apps/org.kelvora.Kelvora.png
share/man/man1/kelvora.1.gz
share/man/man1/kelvora-tool.1.gz
share/doc/kelvora/copyright
share/doc/kelvora/changelog.gz
share/lintian/overrides/kelvora"
for f in $expected; do
  [ -f "$u/$f" ] || bad "$f not installed"
done
# Nothing installed that this list does not name (and so that nothing below checks).
installed=$(cd "$u" && find . -type f | sed 's|^\./||' | sort)
extra=$(printf '%s\n' "$installed" | grep -vxF "$expected" || true)
[ -z "$extra" ] || bad "unexpected files: $extra"

for p in kelvora kelvora-tool; do
  [ -x "$u/bin/$p" ] || bad "bin/$p not executable"
done
"$u/bin/kelvora-tool" help | grep -q "kelvora-tool mkfactory" || bad "installed kelvora-tool does not run"
for g in KelvoraGuidaUtente.txt:GuidaUtente.txt KelvoraUserGuide.txt:UserGuide.txt; do
  file=${g%%:*}; tag=${g#*:}
  head -c ${#tag} "$u/share/kelvora/$file" | grep -qxF "$tag" || bad "$file does not begin with its tag"
done
desktop-file-validate "$u/share/applications/org.kelvora.Kelvora.desktop" || bad "desktop entry"
grep -qx "Exec=kelvora %F" "$u/share/applications/org.kelvora.Kelvora.desktop" || bad "desktop entry runs another program"
# Every MIME type the desktop entry declares is one the package's MIME file defines.
mime="$u/share/mime/packages/org.kelvora.Kelvora.xml"
xmllint --noout "$mime" || bad "MIME file is not well-formed"
for t in $(sed -n 's/^MimeType=//p' "$u/share/applications/org.kelvora.Kelvora.desktop" | tr ';' ' '); do
  grep -q "<mime-type type=\"$t\">" "$mime" || bad "desktop entry declares $t, which the MIME file does not define"
done
for ext in arr pcg pcc syx; do
  grep -q "<glob pattern=\"\*\.$ext\"/>" "$mime" || bad "MIME file lacks *.$ext"
done
grep -qx "Icon=org.kelvora.Kelvora" "$u/share/applications/org.kelvora.Kelvora.desktop" || bad "desktop entry names another icon"
appstreamcli validate --no-net "$u/share/metainfo/org.kelvora.Kelvora.metainfo.xml" >/dev/null || bad "metainfo"
xmllint --noout "$u/share/icons/hicolor/scalable/apps/org.kelvora.Kelvora.svg" || bad "svg icon is not well-formed"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$u/share/icons/hicolor/scalable/apps/org.kelvora.Kelvora.svg" \
  || bad "svg icon has no svg root"
# PNG signature, then the IHDR width and height (big-endian at bytes 16..23): 256 x 256.
png="$u/share/icons/hicolor/256x256/apps/org.kelvora.Kelvora.png"
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || bad "png icon signature"
[ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "0000010000000100" ] || bad "png icon is not 256 x 256"
for page in kelvora kelvora-tool; do
  warnings=$(zcat "$u/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || bad "manual page of $page: $warnings"
done
# Every command of the tool is described in its manual page.
"$u/bin/kelvora-tool" help | sed -n 's/^  kelvora-tool \([a-z][a-z]*\).*/\1/p' | while read -r cmd; do
  zcat "$u/share/man/man1/kelvora-tool.1.gz" | grep -q "^\.B[IR]* *\"\?$cmd" || { echo "FAIL: manual page lacks $cmd"; exit 1; }
done || fail=1
exit $fail
