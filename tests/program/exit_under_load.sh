#!/usr/bin/env bash
# Starts the program many times at once, each run drawing text in windows (the module's tips,
# which show for a new profile, then the block-library browser) and quitting at once: the text
# libraries' worker threads may still hold fonts then. Every run must end with status 0 and
# without an assertion or a sanitizer report.
# Arguments: the program, the application module; optionally the number of runs (200) and how
# many run at once (8).
set -u
program=$1 module=$2 runs=${3:-200} parallel=${4:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'key enter\nBLOCKS\nQUIT\n' >"$work/run.scr"

one() {
    local i=$1
    mkdir -p "$work/$i"
    if ! CADHOST_PROFILE="$work/$i/profile.ini" "$program" --load "$module" --script "$work/run.scr" \
        >"$work/$i/out" 2>&1 || grep -qE 'Assertion|runtime error|Sanitizer' "$work/$i/out"; then
        echo "run $i failed:"
        tail -n 20 "$work/$i/out"
    fi
    rm -rf "${work:?}/$i"
}
export -f one
export work program module

seq 1 "$runs" | xargs -P "$parallel" -I{} bash -c 'one {}' >"$work/failures" 2>&1
failed=$(grep -c '^run .* failed:' "$work/failures")
if ((failed)); then
    cat "$work/failures"
    echo "$failed of $runs runs failed"
    exit 1
fi
echo "$runs runs ended cleanly"
