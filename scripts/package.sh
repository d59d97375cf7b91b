#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree: the program (stripped), its
# desktop entry with the file types it opens, and its icon. The library dependencies are
# read from the binary itself. Usage: scripts/package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/app/tulima" ] || { echo "package: $build/app/tulima is missing; build first" >&2; exit 1; }

version=$(sed -n 's/^TULIMA_SHELL_VERSION:STRING=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$stage" "$work"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip >/dev/null

# dpkg-shlibdeps wants to run inside a source tree: give it the smallest one.
mkdir -p "$work/debian"
printf 'Source: tulima\n\nPackage: tulima\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "$stage/usr/bin/tulima" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: the library dependencies could not be read" >&2; exit 1; }

mkdir -p "$stage/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat > "$stage/DEBIAN/control" <<EOF
Package: tulima
Version: $version
Architecture: $arch
Maintainer: Tulima <tim@tulima.id>
Installed-Size: $size
Depends: $depends
Recommends: pkexec
Section: editors
Priority: optional
Homepage: https://tulima.id
Description: office suite: documents, spreadsheets, presentations and notes
 Tulima is a word processor, a spreadsheet and a presentation editor in one
 window, with notes and reminders, in Indonesian, English and Malay. Work is
 kept automatically; files are written only when saved. It opens DOCX, DOC,
 HTML, Markdown, text, XLSX, XLSM, XLS, ODS, CSV and PPTX files.
EOF
# The desktop-file and icon caches are refreshed by dpkg triggers of their own packages.
find "$stage" -path "$stage/DEBIAN" -prune -o -type d -exec chmod 0755 {} +
out="$build/tulima_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$out" >/dev/null
echo "package: $out"
