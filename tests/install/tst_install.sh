#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: the
# program and its libraries found through the program's RUNPATH, the launcher,
# the icons, the AppStream metadata, and the installed program answering
# --version. Usage: tst_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
app_id=io.quorix.QuorixDesktop

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

program="$prefix/bin/quorix-desktop"
[ -x "$program" ] || fail "no program at $program"
find "$prefix" -name 'quorix_local_service' | grep -q . && fail "the local service was installed"

readelf -d "$program" | grep -q 'RUNPATH.*\$ORIGIN/\.\./lib[^:]*/quorix-desktop' ||
    fail "the program's RUNPATH does not lead to its libraries: $(readelf -d "$program" | grep -E 'RPATH|RUNPATH')"
for name in libapp_core.so libapp_widgets.so; do
    library=$(find "$prefix/lib" -name "$name" -path '*/quorix-desktop/*')
    [ -n "$library" ] || fail "no $name under $prefix/lib/*/quorix-desktop"
    resolved=$(env -u LD_LIBRARY_PATH ldd "$program" | awk -v name="$name" '$1 == name {print $3}')
    [ "$(realpath "$resolved")" = "$(realpath "$library")" ] ||
        fail "the installed program loads '$resolved' instead of '$library'"
done

desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "no launcher"
[ -f "$metainfo" ] || fail "no AppStream metadata"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the launcher"
appstreamcli validate --no-net "$metainfo" >/dev/null || {
    appstreamcli validate --no-net "$metainfo" >&2
    fail "appstreamcli refused the metadata"
}
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata does not name version $version"
grep -qx "Icon=$app_id" "$desktop" || fail "the launcher names another icon"
grep -qx "Exec=quorix-desktop" "$desktop" || fail "the launcher starts another program"

[ -f "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$png" ] || fail "no ${size}px icon"
    # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
    dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dimensions" = "${size}x${size}" ] || fail "the ${size}px icon is $dimensions"
done

answer=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --version)
[ "$answer" = "quorix-desktop $version" ] || fail "--version answered '$answer'"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --no-such-option >/dev/null 2>"$prefix/usage" || status=$?
[ "$status" = 2 ] || fail "an unknown option ended with status $status, not 2"
grep -q "Usage:" "$prefix/usage" || fail "an unknown option printed no usage"
echo "installed and checked under $prefix"
