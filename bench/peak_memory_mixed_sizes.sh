#!/usr/bin/env bash
# Peak memory of `tessaro-cli new` with own photos of many sizes cut to circles: 200
# JPEGs of 200 different sizes, 0.06 to 12 megapixels (bench/mixed_photos; the same
# files on every run), on the circle grid (--pattern 2,1) over their 1600 x 1200 main
# image, 40 x 40 cells, seed 1, one page.
#
#   bench/peak_memory_mixed_sizes.sh BUILD [OTHER_CLI]...
#
# BUILD is a benchmark build (bench/mixed_photos, tessaro/tessaro-cli and its masks);
# each OTHER_CLI, a tessaro-cli built from another commit, runs the same job after
# it. One row per program: wall time, the whole process's peak resident set (GNU
# time -v, "Maximum resident set size"), and whether its output.bmp is byte for byte
# the first program's. The photos (about 100 MB) are made once into
# BUILD/mixed_photos and kept there for the next run; the projects go to a temporary
# folder that is removed afterwards.
set -euo pipefail

build=${1:?usage: bench/peak_memory_mixed_sizes.sh BUILD [OTHER_CLI]...}
shift
gen="$build/bench/mixed_photos"
clis=("$build/tessaro/tessaro-cli" "$@")
for f in "$gen" "${clis[@]}" /usr/bin/time; do
  [ -x "$f" ] || { echo "missing $f (build BUILD with -DTESSARO_BENCH=ON; GNU time comes from setup.sh)" >&2; exit 1; }
done

photos="$build/mixed_photos"
if [ ! -f "$photos/done" ]; then
  echo "making 200 photos of different sizes up to 12 MP in $photos ..." >&2
  rm -rf "$photos"
  "$gen" "$photos" 200 12 >/dev/null
  touch "$photos/done"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf '%-60s %8s %9s %s\n' program "wall s" "peak RSS" "output.bmp"
first=""
n=0
for cli in "${clis[@]}"; do
  n=$((n + 1))
  out="$tmp/run$n"
  mkdir -p "$out"
  if ! /usr/bin/time -v -o "$tmp/time$n" "$cli" new --main "$photos/main.jpg" \
      --photos "$photos/photos" --out-dir "$out" --cell 40x40 --pattern 2,1 --seed 1 --yes \
      >"$tmp/stdout$n" 2>"$tmp/log$n"; then
    echo "$cli: failed" >&2
    tail -n 5 "$tmp/log$n" >&2
    continue
  fi
  kb=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$tmp/time$n")
  wall=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$tmp/time$n")
  page="$(tail -n 1 "$tmp/stdout$n")/output.bmp"
  if [ -z "$first" ]; then
    first=$page
    same="reference"
  elif cmp -s "$first" "$page"; then
    same="identical"
  else
    same="DIFFERS"
  fi
  printf '%-60s %8s %6d MB %s\n' "$cli" "$wall" $((kb / 1024)) "$same"
done
