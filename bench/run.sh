#!/usr/bin/env bash
# The restore benchmark: generates the paintings into bench/out (kept between runs), measures
# each restore's peak memory in a process of its own, then times everything and prints the table.
# usage: bench/run.sh BUILD_DIR [RUNS]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
cd "$(dirname "$0")/.."
bin=$build/bench/kestrune-restore-bench
if [ ! -x "$bin" ]; then
    echo "no $bin: build first (make build)" >&2
    exit 1
fi

out=bench/out
"$bin" generate "$out"
peaks=()
for name in $("$bin" names); do
    peaks+=("$name=$("$bin" peak "$out/$name")")
done
"$bin" measure "$out" "$runs" "${peaks[@]}"
