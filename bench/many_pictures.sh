#!/usr/bin/env bash
# Drawing as the picture list grows: the ladybird job (a 1600 x 1000 main image with
# the Beginner panel's defaults: 2244 x 1402 in cells of 48 x 36) with 1,500 and with
# 15,000 own pictures of 200 x 200 (a project takes the first 5,000 of a folder), run
# by two builds side by side: A B A B ... under GNU time (bench_common.sh's paired_runs).
#
#   bench/many_pictures.sh CLI_A CLI_B [RUNS]
#
# CLI_* is a tessaro-cli, or a build folder holding tessaro/tessaro-cli; RUNS pairs after
# one warm-up pair (default 5). Per library it prints paired_runs' medians and wall
# ratio, each side's median signature and drawing steps from the job's time-stamped
# log, each side's "Decoded pictures kept: ..." line, and whether
# the two sides' output.bmp are byte-identical. The pictures come from
# tools-bin/make_samples of the build beside CLI_B (or of $MAKE_SAMPLES) into a
# temporary folder removed at the end, or, with PICTURES=DIR, into DIR once and reused
# from there by later runs (DIR is left for the caller to delete).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_common.sh"

usage="usage: bench/many_pictures.sh CLI_A CLI_B [RUNS]"
cli_of() { if [ -d "$1" ]; then echo "$1/tessaro/tessaro-cli"; else echo "$1"; fi; }
cli_a=$(cli_of "${1:?$usage}")
cli_b=$(cli_of "${2:?$usage}")
runs=${3:-5}
gen=${MAKE_SAMPLES:-$(dirname "$(dirname "$cli_b")")/tools-bin/make_samples}
require_built "$cli_a" "$cli_b" "$gen"
[ -x /usr/bin/time ] || { echo "GNU time not found: run ./setup.sh" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

pics=${PICTURES:-$tmp}
make() {  # folder count size seed
  [ -f "$pics/$1/filelist.lst" ] && return
  echo "making $2 pictures of $3 in $pics/$1 ..." >&2
  rm -rf "${pics:?}/$1"
  "$gen" --kind photos --count "$2" --size "$3" --seed "$4" --out "$pics/$1" >/dev/null
}
make main 1 1600x1000 9
make lib1500 1500 200x200 3
make lib15000 15000 200x200 4
main=$(find "$pics/main" -name '*.jpg' | head -n 1)

# The job, its log appended to $tmp/log.SIDE (one out folder per side, emptied first).
job() {  # cli side library
  echo "rm -rf '$tmp/out.$2' && '$1' new --main '$main' --out-dir '$tmp/out.$2' --size 2244x1402 \
--cell 48x36 --photos '$3' --seed 1 --yes >/dev/null 2>>'$tmp/log.$2'"
}
# Seconds of each run's step in a log, from "[   4.11s] NAME" to "[   5.83s] NAME...Done"
# (NAME.....Start to NAME.....Done for the library's), the warm-up run's left out.
step_times() {  # log name
  sed -n "s/^\[ *\([0-9.]*\)s\] $2\(\.*Start\)\{0,1\}\(\.*Done\)\{0,1\}\$/\1 \3/p" "$1" |
    awk '$2 == "" { start = $1; next } { if (n++) print $1 - start }'
}

for lib in lib1500 lib15000; do
  echo "== $lib: $(ls "$pics/$lib" | grep -c '\.jpg$') pictures"
  rm -f "$tmp/log.a" "$tmp/log.b"
  paired_runs "$runs" A "$(job "$cli_a" a "$pics/$lib")" B "$(job "$cli_b" b "$pics/$lib")"
  for side in a b; do
    # shellcheck disable=SC2046
    printf '%s steps (medians of %d): signatures %5.2f s, drawing %5.2f s; %s\n' \
      "$(echo $side | tr ab AB)" "$runs" "$(median $(step_times "$tmp/log.$side" 'Initalize image lib'))" \
      "$(median $(step_times "$tmp/log.$side" 'Draw Mosaics'))" \
      "$(grep -o 'Decoded pictures kept.*' "$tmp/log.$side" | tail -n 1)"
  done
  if cmp -s "$tmp"/out.a/*/output.bmp "$tmp"/out.b/*/output.bmp; then
    echo "output.bmp byte-identical"
  else
    echo "output.bmp DIFFERS"
  fi
done
