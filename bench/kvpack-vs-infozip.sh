#!/usr/bin/env bash
# Times kvpack against Info-ZIP on the same folder: 'kvpack create' next to 'zip -r' at the same deflate
# level, and 'kvpack verify' next to 'unzip -t' on the same archive. Prints one row per measurement with
# the median of the repetitions, in MB/s (10^6 bytes of file data per second).
#   bench/kvpack-vs-infozip.sh [FILES] [TOTAL_MB] [REPETITIONS] [LEVEL]   (defaults 10000 300 5 6)
# The folder is generated under a temporary folder and removed afterwards; kvpack comes from the "bench"
# preset's build (built here when missing). Both tools read the folder from the page cache: it is read once
# before the first run.
set -euo pipefail
cd "$(dirname "$0")/.."
files="${1:-10000}"
total_mb="${2:-300}"
repetitions="${3:-5}"
level="${4:-6}"

./scripts/setup --bench
if [ ! -x build/bench/tools/kvpack/kvpack ]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target kvpack >/dev/null
fi
kvpack="$PWD/build/bench/tools/kvpack/kvpack"

work="$(mktemp -d "${TMPDIR:-/tmp}/kvpack-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo "generating $files files, about $total_mb MB, in $work/data"
python3 bench/KvPackFolder.py "$work/data" "$files" "$total_mb"
bytes="$(find "$work/data" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')"
find "$work/data" -type f -exec cat {} + >/dev/null

# Seconds one run of the command takes.
seconds() {
    local start end
    start="$(date +%s.%N)"
    "$@" >/dev/null
    end="$(date +%s.%N)"
    echo "$end - $start" | bc -l
}

# The median of the repetitions of a command, run after a preparation command (not timed).
median() {
    local prepare="$1"
    shift
    local times=()
    for _ in $(seq "$repetitions"); do
        eval "$prepare"
        times+=("$(seconds "$@")")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

row() { # name, seconds
    printf '%-34s %8.3f s  %8.1f MB/s\n' "$1" "$2" "$(echo "$bytes / 1000000 / $2" | bc -l)"
}

kvpack_create() { "$kvpack" create "$work/out.kvf" "$work/data" --level "$level"; }
zip_create() { (cd "$work/data" && zip -r -q "-$level" "$work/out.zip" .); }

echo "$files files, $bytes bytes, deflate level $level, median of $repetitions runs"
row "kvpack create" "$(median "rm -f '$work/out.kvf'" kvpack_create)"
row "zip -r -$level" "$(median "rm -f '$work/out.zip'" zip_create)"
echo "archives: kvpack $(stat -c %s "$work/out.kvf") bytes, zip $(stat -c %s "$work/out.zip") bytes"
row "kvpack verify (kvpack's archive)" "$(median : "$kvpack" verify "$work/out.kvf")"
row "unzip -t (kvpack's archive)" "$(median : unzip -tqq "$work/out.kvf")"
row "unzip -t (zip's archive)" "$(median : unzip -tqq "$work/out.zip")"
