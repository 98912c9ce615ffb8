#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target for a while from its seed corpus; new inputs go to a scratch
# folder, never into the repository. Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS_EACH
set -euo pipefail
build=${1:?build folder of the fuzz preset}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for target in "$here"/corpus/*/; do
    name=$(basename "$target")
    mkdir -p "$scratch/$name"
    log="$scratch/$name.log"
    if "$build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$scratch/$name-" \
        "$scratch/$name" "$target" >"$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
        echo "$name: $runs executions in ${seconds}s, no property broken"
    else
        echo "$name: FAILED"
        tail -n 40 "$log"
        for artifact in "$scratch/$name"-*; do
            [ -e "$artifact" ] && { echo "input:"; od -c "$artifact" | head -20; }
        done
        status=1
    fi
done
exit $status
