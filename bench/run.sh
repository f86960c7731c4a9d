#!/usr/bin/env bash
# The restore benchmark: generates the paintings into bench/out (kept between runs), measures
# each restore's peak memory in a process of its own, then times everything and prints the table.
# Then the PNG writer against zlib level 6 over the same filtered rows on the restored paintings
# and on each art set, reading and preview, and the batch export: twenty paintings of the same
# sizes through kestrune-cli export, with one job and with one a core, in both compression
# modes, timed and compared with those tables, and the window's export of the same folder
# against the command line's with the same jobs; then each set's export with one and two jobs
# in paintings a second. Then JSON names tables of 50k to 1M keys parsed and
# written, and the peak memory of an export of the largest canvases at four jobs against the
# worker's memory budget. Last the full-size viewer's drawing at 4096 x 4096, under Xvfb when no
# display is set.
# The art sets (bench/art_paintings.h) are made from the free art of three Debian packages:
# wesnoth-1.16-data (painted portraits), renpy-thequestion (flat-shaded characters) and
# hedgewars-data (cartoon sprites), each fetched once with apt-get download and the art unpacked
# into the build folder (nothing of it is committed); a set whose package cannot be fetched (no
# network) is left out.
# usage: bench/run.sh BUILD_DIR [RUNS]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
cd "$(dirname "$0")/.."
bin=$build/bench/kestrune-restore-bench
encode=$build/bench/kestrune-encode-bench
preview=$build/bench/kestrune-preview-bench
batch=$build/bench/kestrune-batch-bench
json=$build/bench/kestrune-json-bench
canvas=$build/bench/kestrune-canvas-bench
viewer=$build/bench/kestrune-viewer-bench
gui_export=$build/bench/kestrune-gui-export-bench
cli=$build/cli/kestrune-cli
for program in "$bin" "$encode" "$preview" "$batch" "$json" "$canvas" "$viewer" "$gui_export" \
    "$cli"; do
    if [ ! -x "$program" ]; then
        echo "no $program: build first (make build)" >&2
        exit 1
    fi
done

out=bench/out
"$bin" generate "$out"

art_root=$build/bench-art
# Unpacks the members of the Debian package that match the patterns into the art folder, once.
fetch_art() {
    local package=$1 source=$2
    shift 2
    [ -d "$art_root/$source" ] && return 0
    mkdir -p "$art_root"
    echo "fetching $package for the art sets"
    (cd "$art_root" && apt-get download "$package") || return 1
    dpkg-deb --fsys-tarfile "$art_root/${package}"_*.deb | tar -x -C "$art_root" --wildcards "$@"
    rm -f "$art_root/${package}"_*.deb
}
hedgewars=usr/share/games/hedgewars/Data
# Backdrops, land textures, masks and weather are not sprites.
prune_sprites() {
    find "$art_root/$hedgewars" -name '*.png' \( -name 'Sky*' -o -name 'horizont*' -o \
        -name 'Land*Tex*' -o -name 'Border*' -o -name 'Chunk*' -o -name '*Flake*' -o \
        -name 'SD*' -o -name 'Clouds*' -o -name '*Splash*' -o -name '*Droplet*' -o \
        -name '*Water*' -o -name '*_mask*' -o -name 'icon*' -o -name 'Dust*' -o \
        -name 'Progress*' \) -delete
}
# set, package, folder of its art, members to unpack
art_sets=(
    "portraits wesnoth-1.16-data usr/share/games/wesnoth/1.16/data/core/images/portraits"
    "characters renpy-thequestion usr/share/games/renpy/the_question/game/images"
    "sprites hedgewars-data $hedgewars"
)
art=()
portraits_paintings=
for entry in "${art_sets[@]}"; do
    read -r set package source <<<"$entry"
    case $set in
        portraits) members=("./$source/*") ;;
        characters) members=("./$source/sylvie*.png") ;;
        sprites) members=(--no-wildcards-match-slash "./$hedgewars/Forts/*.png"
            "./$hedgewars/Themes/*/*.png" "./$hedgewars/Graphics/Hats/*.png"
            "./$hedgewars/Graphics/*.png") ;;
    esac
    if fetch_art "$package" "$source" "${members[@]}"; then
        if [ "$set" = sprites ]; then prune_sprites; fi
        # the portraits keep the folder they always had
        paintings=$art_root/paintings-$set
        if [ "$set" = portraits ]; then
            paintings=$art_root/paintings
            portraits_paintings=$paintings
        fi
        "$bin" generate-art "$set" "$art_root/$source" "$paintings"
        art+=("$set=$paintings")
    else
        echo "the $set set is left out: $package could not be fetched" >&2
    fi
done
peaks=()
for name in $("$bin" names); do
    peaks+=("$name=$("$bin" peak "$out/$name")")
done
"$bin" measure "$out" "$runs" "${peaks[@]}"

"$encode" "$out" "$runs" "${art[@]}"
"$preview" "$out" "$runs" ${portraits_paintings:+"$portraits_paintings"}

"$batch" generate "$out/batch"
"$batch" run "$out/batch" "$cli" "$out/batch-export" "$out/engine-figures.txt" "$gui_export" \
    core/assets

"$batch" rates "$cli" "$out/batch-export" "restored=$out/batch" "${art[@]}"

"$json"
"$canvas" "$out/canvas" "$cli"

if [ -n "${DISPLAY:-}" ]; then
    "$viewer" "$runs"
else
    xvfb-run -a -s "-screen 0 1600x1200x24" env GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$viewer" "$runs"
fi
