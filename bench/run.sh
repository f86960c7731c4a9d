#!/usr/bin/env bash
# The restore benchmark: generates the paintings into bench/out (kept between runs), measures
# each restore's peak memory in a process of its own, then times everything and prints the table.
# Then the PNG writer against libspng at zlib level 6 on the restored paintings and on the
# painted-art set, reading and preview, and the batch export: twenty paintings of the same sizes
# through kestrune-cli export, with one job and with one a core, in both compression modes,
# timed and compared with those tables, and the window's export of the same folder against the
# command line's with the same jobs. Then JSON names tables of 50k to 1M keys parsed and
# written, and the peak memory of an export of the largest canvases at four jobs against the
# worker's memory budget. Last the full-size viewer's drawing at 4096 x 4096, under Xvfb when no
# display is set.
# The painted-art set is made from the portraits of the Debian package wesnoth-1.16-data, which
# is fetched once with apt-get download and unpacked into the build folder (nothing of it is
# committed); without it (no network) that set is left out.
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
portraits=$art_root/usr/share/games/wesnoth/1.16/data/core/images/portraits
if [ ! -d "$portraits" ]; then
    mkdir -p "$art_root"
    echo "fetching wesnoth-1.16-data for the painted-art set"
    if (cd "$art_root" && apt-get download wesnoth-1.16-data); then
        dpkg-deb --fsys-tarfile "$art_root"/wesnoth-1.16-data_*.deb |
            tar -x -C "$art_root" --wildcards './usr/share/games/wesnoth/1.16/data/core/images/portraits/*'
        rm -f "$art_root"/wesnoth-1.16-data_*.deb
    fi
fi
art=()
if [ -d "$portraits" ]; then
    "$bin" generate-art "$portraits" "$art_root/paintings"
    art=("$art_root/paintings")
else
    echo "the painted-art set is left out: wesnoth-1.16-data could not be fetched" >&2
fi
peaks=()
for name in $("$bin" names); do
    peaks+=("$name=$("$bin" peak "$out/$name")")
done
"$bin" measure "$out" "$runs" "${peaks[@]}"

"$encode" "$out" "$runs" "${art[@]}"
"$preview" "$out" "$runs" "${art[@]}"

"$batch" generate "$out/batch"
"$batch" run "$out/batch" "$cli" "$out/batch-export" "$out/engine-figures.txt" "$gui_export" \
    core/assets

"$json"
"$canvas" "$out/canvas" "$cli"

if [ -n "${DISPLAY:-}" ]; then
    "$viewer" "$runs"
else
    xvfb-run -a -s "-screen 0 1600x1200x24" env GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$viewer" "$runs"
fi
