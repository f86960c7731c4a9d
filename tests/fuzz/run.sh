#!/usr/bin/env bash
# Runs every fuzz target for a while: run.sh <build folder> <seconds> [parallel runs] [targets...]
# Seeds are written afresh; the corpora grown, crash inputs and logs stay under the build folder.
set -euo pipefail
build=$1
seconds=$2
jobs=${3:-2}
shift $(( $# < 3 ? $# : 3 ))
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(mesh atlas png png_readers json json_stream search import_name mo deflate_rows)
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz"
mkdir -p "$work"
"$build/tests/fuzz/kestrune_fuzz_seeds" "$work/seeds"

run_one() {
    local t=$1 corpus="$work/corpus/$1" artifacts="$work/artifacts/$1/"
    mkdir -p "$corpus" "$artifacts"
    local inputs=("$corpus" "$work/seeds/$t")
    # Inputs of earlier findings are replayed first, as part of the seed set.
    [[ -d "$here/regressions/$t" ]] && inputs+=("$here/regressions/$t")
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts" "${inputs[@]}" \
        >"$work/$t.log" 2>&1
}

failed=()
running=()
names=()
for t in "${targets[@]}"; do
    run_one "$t" &
    running+=($!)
    names+=("$t")
    if [[ ${#running[@]} -ge $jobs ]]; then
        wait "${running[0]}" || failed+=("${names[0]}")
        running=("${running[@]:1}")
        names=("${names[@]:1}")
    fi
done
for i in "${!running[@]}"; do
    wait "${running[$i]}" || failed+=("${names[$i]}")
done

for t in "${targets[@]}"; do
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$')
    per_s=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$')
    echo "fuzz $t: ${execs:-?} runs, ${per_s:-?}/s"
done
if [[ ${#failed[@]} -gt 0 ]]; then
    for t in "${failed[@]}"; do
        echo "fuzz $t FAILED; log $work/$t.log, inputs in $work/artifacts/$t/" >&2
        tail -n 40 "$work/$t.log" >&2
    done
    exit 1
fi
