#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks the tree: exactly the expected files,
# icons of the right sizes, a desktop entry and AppStream metadata that their validators
# accept, manual pages that man reads, and installed programs that run.
#
# check_install.sh BUILD_DIR APP_ID DATA_DIR
set -euo pipefail
build=$1 appid=$2 data=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=$(sort <<LIST
bin/tavrel
bin/tavrel-cli
share/applications/$appid.desktop
share/doc/tavrel/changelog.gz
share/doc/tavrel/copyright
share/icons/hicolor/128x128/apps/$appid.png
share/icons/hicolor/256x256/apps/$appid.png
share/icons/hicolor/48x48/apps/$appid.png
share/icons/hicolor/scalable/apps/$appid.svg
share/man/man1/tavrel-cli.1.gz
share/man/man1/tavrel.1.gz
share/metainfo/$appid.metainfo.xml
LIST
)
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[[ "$actual" == "$expected" ]] || fail "installed tree differs:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
for program in tavrel tavrel-cli; do
  [[ -x "$prefix/bin/$program" ]] || fail "$program is not executable"
done

for size in 48 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$appid.png"
  python3 - "$png" "$size" <<'PY' || fail "$png is not a $size px PNG"
import struct, sys
head = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
sys.exit(0 if head[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', head[16:24]) == (size, size) else 1)
PY
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$appid.svg" || fail "the scalable icon is no SVG"

desktop-file-validate "$prefix/share/applications/$appid.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$appid" "$prefix/share/applications/$appid.desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$prefix/share/metainfo/$appid.metainfo.xml" || fail "appstreamcli validate"

for page in tavrel tavrel-cli; do
  text=$(MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2>&1) || fail "man cannot read $page.1.gz"
  [[ "$text" =~ NAME[[:space:]]+$page[[:space:]]+-[[:space:]] ]] || fail "$page.1.gz has no NAME section for $page"
  [[ "$text" != *warning* ]] || fail "$page.1.gz: $text"
done

# the installed command-line program runs on its own (no library of the build folder)
lines=$(cd "$prefix" && QT_QPA_PLATFORM=offscreen HOME="$prefix" "$prefix/bin/tavrel-cli" records "$data/list.json" | wc -l)
[[ "$lines" -gt 0 ]] || fail "the installed tavrel-cli printed no records"
echo "check_install: the installed tree is complete and valid"
