#!/usr/bin/env bash
# Ostrel beside the floor programs of ../shared/perf (or $OSTREL_FLOOR_SRC), as whole processes on
# the same folders in one run, alternating, several rounds; prints each median time and the ratio.
# Usage: bench/compare_floor.sh [rounds [job...]]   jobs: list copy lower big (default: all)
#        (after: cmake --preset release && cmake --build --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
shift || true
jobs=" ${*:-list copy lower big} "
wanted() { [[ $jobs == *" $1 "* ]]; }
cli=$PWD/build/release/src/cli/ostrel-cli
floor_src=${OSTREL_FLOOR_SRC:-$PWD/../shared/perf}
floor=$PWD/build/floor
work=${OSTREL_BENCH_DIR:-/tmp}/ostrel-floor-compare
mkdir -p "$floor"
g++ -O2 -std=c++17 "$floor_src/list_icu.cpp" -o "$floor/list_icu" -licui18n -licuuc -licudata
g++ -O2 -std=c++17 "$floor_src/case_rename.cpp" -o "$floor/case_rename" -licuuc -licudata
g++ -O2 -std=c++17 "$floor_src/renumber_copy.cpp" -o "$floor/renumber_copy"
export XDG_STATE_HOME="$work/state" LC_ALL=C.UTF-8

now() { date +%s.%N; }
# time_of COMMAND...: seconds the command took (its output dropped)
time_of() { local s; s=$(now); "$@" >/dev/null 2>&1; echo "$(now) - $s" | bc; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
report() {  # name floor-times ostrel-times
  local f o
  f=$(echo "$2" | median); o=$(echo "$3" | median)
  printf '%-34s floor %8.3f s   ostrel %8.3f s   ratio %.2f\n' "$1" "$f" "$o" "$(echo "$o / $f" | bc -l)"
}

rm -rf "$work"; mkdir -p "$work/names" "$work/photos" "$work/big"
# 100,000 empty files with the names the window benchmarks use.
wanted list && (cd "$work/names" && for i in $(seq 0 99999); do
  case $((i % 3)) in 0) n="IMG_$i.JPG" ;; 1) n="写真$i.png" ;; *) n="track $i.mp3" ;; esac
  : >"$n"; done)
head -c 20000 /dev/urandom >"$work/photo"
if wanted copy || wanted lower; then
  for i in $(seq 100000 109999); do cp "$work/photo" "$work/photos/IMG_$i.JPG"; done
fi
wanted big && for i in 1 2 3 4 5; do head -c 200M /dev/urandom >"$work/big/MOVIE_$i.MP4"; done
sync

lf=""; lo=""; cf=""; co=""; rf=""; ro=""; bf=""; bo=""
# Each job in rounds of its own, floor and Ostrel alternating, so that one job's disk traffic
# does not land on another's figures.
wanted list && for round in $(seq "$rounds"); do
  lf+="$(time_of "$floor/list_icu" "$work/names")"$'\n'
  lo+="$(time_of "$cli" list "$work/names")"$'\n'
done
wanted copy && for round in $(seq "$rounds"); do
  rm -rf "$work/photos/temp"; sync
  rf+="$(time_of "$floor/renumber_copy" --run 1 --add 1 "$work/photos" "$work/photos/temp")"$'\n'
  rm -rf "$work/photos/temp" "$work/state"; sync
  ro+="$(time_of "$cli" renumber -p 1 -a 1 "$work/photos")"$'\n'
done
rm -rf "$work/photos/temp"; sync
wanted lower && for round in $(seq "$rounds"); do
  cf+="$(time_of "$floor/case_rename" --quiet "$work/photos")"$'\n'
  "$floor/case_rename" --quiet --upper "$work/photos"; rm -rf "$work/state"; sync
  co+="$(time_of "$cli" lower "$work/photos")"$'\n'
  "$floor/case_rename" --quiet --upper "$work/photos"; sync
done
wanted big && for round in $(seq "$rounds"); do
  rm -rf "$work/big/temp"; mkdir "$work/big/temp"; sync
  bf+="$(time_of cp --preserve=mode,timestamps "$work"/big/MOVIE_{1,2,3,4,5}.MP4 "$work/big/temp/")"$'\n'
  rm -rf "$work/big/temp"; sync
  bo+="$(time_of "$cli" renumber -p 1 -a 1 "$work/big")"$'\n'
done
rm -rf "$work/big/temp"

echo "medians of $rounds rounds, $(nproc) cores, $(df -T "$work" | awk 'NR==2 {print $2}')"
wanted list && report "list 100,000 names (list_icu)" "$lf" "$lo"
wanted copy && report "copy 10,000 x 20 kB (renumber_copy)" "$rf" "$ro"
wanted lower && report "lower-case 10,000 (case_rename)" "$cf" "$co"
wanted big && report "copy 5 x 200 MiB (cp)" "$bf" "$bo"
rm -rf "$work"
