#!/usr/bin/env bash
# The batches beside the shell doing the same work on the same kind of folder, in one run:
# 10,000 files of 20 kB copied with cp -p into temp/, and renamed one by one with mv -n.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=$PWD/build/release/bench/batch_bench
[[ -x $bench ]] || { echo "build the release preset first" >&2; exit 1; }

dir=$(mktemp -d /tmp/ostrel-compare.XXXXXX)
trap 'rm -rf "$dir"' EXIT
head -c 20000 /dev/zero | tr '\0' p >"$dir/body"
for i in $(seq 100000 109999); do cp "$dir/body" "$dir/IMG_$i.JPG"; done
rm "$dir/body"

cd "$dir"
start=$(date +%s.%N)
mkdir temp && cp -p IMG_*.JPG temp/
echo "cp -p of 10,000 files:      $(echo "$(date +%s.%N) - $start" | bc) s"

start=$(date +%s.%N)
for f in IMG_*.JPG; do mv -n "$f" "${f,,}"; done
echo "mv -n loop over 10,000:     $(echo "$(date +%s.%N) - $start" | bc) s"
cd - >/dev/null

"$bench" 2>/dev/null | grep -E '^BM_'
