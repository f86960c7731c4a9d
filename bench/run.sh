#!/usr/bin/env bash
# The restore benchmark: generates the paintings into bench/out (kept between runs), measures
# each restore's peak memory in a process of its own, then times everything and prints the table.
# Then the batch export: twenty paintings of the same sizes through kestrune-cli export, timed and
# compared with that table.
# usage: bench/run.sh BUILD_DIR [RUNS]
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
cd "$(dirname "$0")/.."
bin=$build/bench/kestrune-restore-bench
batch=$build/bench/kestrune-batch-bench
cli=$build/cli/kestrune-cli
for program in "$bin" "$batch" "$cli"; do
    if [ ! -x "$program" ]; then
        echo "no $program: build first (make build)" >&2
        exit 1
    fi
done

out=bench/out
"$bin" generate "$out"
peaks=()
for name in $("$bin" names); do
    peaks+=("$name=$("$bin" peak "$out/$name")")
done
"$bin" measure "$out" "$runs" "${peaks[@]}"

"$batch" generate "$out/batch"
"$batch" run "$out/batch" "$cli" "$out/batch-export" "$out/engine-figures.txt"
