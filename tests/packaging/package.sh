#!/usr/bin/env bash
# The Debian package: built with CPack into a temporary directory, its files, permissions and
# dependencies checked, the desktop entry, the file type and the AppStream data validated, its
# programs run from the extracted tree, and lintian run over it (an error fails). Skipped where
# dpkg-deb is missing.
#   package.sh CPACK BUILD_DIR VERSION METAINFO
set -u
cpack="$1" build="$2" version="$3" metainfo="$4"
if ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: dpkg-deb is not installed, so the Debian package is neither built nor checked here"
  exit 77
fi
dir=$(mktemp -d)
# The install step of cpack writes its manifest into the build tree; one it did not find there
# is removed again.
manifest="$build/install_manifest.txt"
if [ -e "$manifest" ]; then
  trap 'rm -rf "$dir"' EXIT
else
  trap 'rm -rf "$dir" "$manifest"' EXIT
fi
fail=0
failed() { echo "FAIL $*"; fail=1; }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$dir/out" >"$dir/cpack.log" 2>&1; then
  cat "$dir/cpack.log"
  echo "FAIL cpack"
  exit 1
fi
deb="$dir/out/pexaro_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$dir/out"; echo "FAIL no $deb"; exit 1; }

# Exactly these files, owned by root, executables 755 and the rest 644; directories 755.
LC_ALL=C sort >"$dir/want" <<LIST
-rwxr-xr-x root/root ./usr/bin/pexaro
-rwxr-xr-x root/root ./usr/bin/pexaro-cli
-rwxr-xr-x root/root ./usr/bin/pexaro-sim
-rw-r--r-- root/root ./usr/share/applications/pexaro.desktop
-rw-r--r-- root/root ./usr/share/doc/pexaro/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/pexaro/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/pexaro.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/pexaro.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/pexaro.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/pexaro.svg
-rw-r--r-- root/root ./usr/share/man/man1/pexaro-cli.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/pexaro-sim.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/pexaro.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/$metainfo
-rw-r--r-- root/root ./usr/share/mime/packages/pexaro.xml
-rw-r--r-- root/root ./usr/share/pexaro/examples/demo-erwartet.csv
-rw-r--r-- root/root ./usr/share/pexaro/examples/demo-mitschnitt.txt
-rw-r--r-- root/root ./usr/share/pexaro/examples/demo.pexa
-rw-r--r-- root/root ./usr/share/pexaro/examples/pumpe_aus.png
-rw-r--r-- root/root ./usr/share/pexaro/examples/pumpe_ein.png
LIST
dpkg-deb -c "$deb" >"$dir/contents"
grep -v '^d' "$dir/contents" | awk '{print $1, $2, $NF}' | LC_ALL=C sort >"$dir/got"
diff -u "$dir/want" "$dir/got" || failed "package contents"
awk '/^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' "$dir/contents" | grep . &&
  failed "directories not 755 root/root"

# The control fields: name, version, and a dependency on the package of every shared library
# the programs load.
[ "$(dpkg-deb -f "$deb" Package)" = pexaro ] || failed "Package field"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || failed "Version field"
depends=$(dpkg-deb -f "$deb" Depends)
dpkg-deb -x "$deb" "$dir/root"
root="$dir/root"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for so in $(objdump -p "$root"/usr/bin/* | awk '/NEEDED/ {print $2}' | sort -u); do
  owner=$(dpkg -S "*/$multiarch/$so" 2>/dev/null | head -1 | cut -d: -f1)
  [ -n "$owner" ] || { failed "no package owns $so"; continue; }
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    failed "Depends lacks $owner (for $so): $depends"
done

# The extracted programs run: their version, and a check of the installed example project.
for p in pexaro pexaro-cli pexaro-sim; do
  got=$(env -u DISPLAY "$root/usr/bin/$p" --version 2>&1)
  [ "$got" = "$p (Pexaro) $version" ] || failed "$p --version: $got"
done
got=$("$root/usr/bin/pexaro-cli" check "$root/usr/share/pexaro/examples/demo.pexa" 2>&1)
status=$?
[ $status = 0 ] && [[ "$(tail -1 <<<"$got")" == *" instruments, 0 errors" ]] ||
  failed "check of the example (status $status): $got"
examples="$root/usr/share/pexaro/examples"
got=$("$root/usr/bin/pexaro-cli" run "$examples/demo.pexa" --replay "$examples/demo-mitschnitt.txt" \
  --expect "$examples/demo-erwartet.csv" 2>&1)
status=$?
[ $status = 0 ] && [[ "$got" == *", as expected" ]] || failed "run of the example (status $status): $got"

# The desktop entry is valid and names what the package holds: the program, the icon, the type.
desktop="$root/usr/share/applications/pexaro.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || failed "desktop-file-validate: $out"
grep -qx 'Exec=pexaro %f' "$desktop" || failed "desktop entry: Exec"
grep -qx 'Icon=pexaro' "$desktop" || failed "desktop entry: Icon"
grep -qx 'MimeType=application/x-pexaro-project;' "$desktop" || failed "desktop entry: MimeType"

# The icons are pictures of the size their folder names.
for size in 48 128 256; do
  file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/pexaro.png" |
    grep -q "^PNG image data, $size x $size," || failed "icon ${size}x$size"
done
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/pexaro.svg" || failed "icon SVG"

# The file type is well-formed, and the MIME database made from it alone gives *.pexa (case
# sensitive) our type and our icon.
xml="$root/usr/share/mime/packages/pexaro.xml"
xmllint --noout "$xml" || failed "MIME XML is not well-formed"
mkdir -p "$dir/mime/packages"
cp "$xml" "$dir/mime/packages/"
update-mime-database "$dir/mime" >"$dir/mime.log" 2>&1 || failed "update-mime-database: $(cat "$dir/mime.log")"
grep -qx '50:application/x-pexaro-project:\*.pexa:cs' "$dir/mime/globs2" ||
  failed "MIME glob: $(cat "$dir/mime/globs2")"
grep -qx 'application/x-pexaro-project:pexaro' "$dir/mime/icons" || failed "MIME icon"

# The manual pages are compressed roff that renders without a warning.
for p in pexaro pexaro-cli pexaro-sim; do
  warn=$(zcat "$root/usr/share/man/man1/$p.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warn" ] || failed "$p.1: $warn"
done

# The licence in Debian's machine-readable form, and a changelog whose newest entry is this
# version.
copyright="$root/usr/share/doc/pexaro/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  failed "copyright: no Format line"
grep -qx 'License: GPL-3+' "$copyright" || failed "copyright: not GPL-3+"
zcat "$root/usr/share/doc/pexaro/changelog.gz" >"$dir/changelog"
got=$(dpkg-parsechangelog -l "$dir/changelog" -S Version 2>&1)
[ "$got" = "$version" ] || failed "changelog: newest entry is $got, not $version"

# The AppStream data is valid (offline: the screenshot is not fetched), names this version as
# its newest release and launches the desktop entry of the package.
info="$root/usr/share/metainfo/$metainfo"
out=$(appstreamcli validate --no-net --pedantic "$info" 2>&1) || failed "appstreamcli validate: $out"
got=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$info" 2>&1)
[ "$got" = "$version" ] || failed "metainfo: newest release is $got, not $version"
got=$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$info" 2>&1)
[ -f "$root/usr/share/applications/$got" ] || failed "metainfo: launchable $got is not in the package"
[ "$(xmllint --xpath 'string(/component/id)' "$info").metainfo.xml" = "$metainfo" ] ||
  failed "metainfo: file name and id differ"

# lintian: no error; its warnings and notes are shown.
if ! command -v lintian >/dev/null; then
  failed "lintian is not installed (tools/deps.sh installs it)"
else
  lintian --fail-on error --display-info "$deb" >"$dir/lintian.log" 2>&1
  status=$?
  cat "$dir/lintian.log"
  [ $status = 0 ] || failed "lintian (status $status)"
fi

[ $fail = 0 ] && echo "package $(basename "$deb"): all passed"
exit $fail
