#!/usr/bin/env bash
# Packs the Windows build: dist/Kestrune-<version>-win64.zip (unpack anywhere and run: the data
# stays beside the programs) and dist/Kestrune-<version>-setup.exe (NSIS: Program Files, a
# Start-menu entry, an uninstaller; each user's data in %APPDATA%\Kestrune).
# usage: scripts/windows/dist.sh WIN_BUILD_DIR DIST_DIR
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
dist=$(cd "$2" && pwd)
host=x86_64-w64-mingw32
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
prefix=$(sed -n 's/^KESTRUNE_WIN_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
# deps.sh keeps the unpacked source packages beside its keyed prefixes: CACHE/src.
sources=$(cd "$prefix/../.." && pwd)/src
name=Kestrune-$version-win64
stage=$build/dist/$name
wx_catalog=/usr/share/locale/zh_CN/LC_MESSAGES/wxstd-3.2.mo  # Debian's wx3.2-i18n, same wx

rm -rf "$build/dist"
mkdir -p "$stage/core/assets" "$stage/zh_CN" "$stage/licences"
for program in kestrune kestrune-cli; do
  $host-strip -o "$stage/$program.exe" "$build/$(cd "$build" && find . -name "$program.exe" | head -1)"
done
cp "$root"/core/assets/{names.json,setting.json,sf_icon.ico,img.png} "$stage/core/assets/"
cp "$wx_catalog" "$stage/zh_CN/wxstd.mo"
# The interface's own translations, in locale\ beside the programs where they look for them (wx
# needs no catalog of its own for English, its source language).
cp -r "$build/locale" "$stage/locale"

# Texts in the platform's form: CR LF line ends, .txt names Notepad opens.
as_text() { sed 's/\r*$/\r/' "$1" >"$2"; }
# The users' README (Chinese and English); the developers' README.md stays in the repository.
as_text "$root/packaging/windows/README.txt" "$stage/README.txt"
as_text "$root/LICENSE" "$stage/LICENSE.txt"
# The licences of what the programs carry inside them.
as_text "$sources/wxwidgets3.2/docs/licence.txt" "$stage/licences/wxWidgets.txt"
as_text "$sources/wxwidgets3.2/docs/lgpl.txt" "$stage/licences/wxWidgets-LGPL.txt"
as_text "$sources/libspng/LICENSE" "$stage/licences/libspng.txt"
as_text "$sources/libdeflate/COPYING" "$stage/licences/libdeflate.txt"
as_text "$sources/pcre2/LICENCE" "$stage/licences/PCRE2.txt"
as_text "$sources/curl/COPYING" "$stage/licences/curl.txt"
as_text "$sources/nlohmann-json3/LICENSE.MIT" "$stage/licences/nlohmann-json.txt"
as_text /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licences/zlib.txt"
as_text /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/mingw-w64-runtime.txt"
as_text /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licences/gcc-runtime.txt"
as_text "$prefix/versions.txt" "$stage/licences/versions.txt"

# The installer's welcome and finish pages show our own picture beside their text: the
# program's default picture cut to the wizard's 164 × 314, as the 24-bit BMP the wizard reads
# (ImageMagick, from scripts/install-deps.sh).
command -v convert >/dev/null || { echo "dist.sh: ImageMagick's convert is missing" >&2; exit 1; }
wizard_bitmap=$build/dist/wizard.bmp
convert "$root/core/assets/img.png" -resize x314 -crop 164x314+120+0 +repage \
  -background white -alpha remove -alpha off -type TrueColor "BMP3:$wizard_bitmap"

rm -f "$dist/$name.zip" "$dist/Kestrune-$version-setup.exe"
(cd "$build/dist" && cmake -E tar cf "$dist/$name.zip" --format=zip "$name")

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" \
  -DWIZARD_BITMAP="$wizard_bitmap" -DOUTFILE="$dist/Kestrune-$version-setup.exe" \
  "$root/packaging/windows/kestrune.nsi"
ls -l "$dist/$name.zip" "$dist/Kestrune-$version-setup.exe"
