#!/usr/bin/env bash
# The build-up movie of the demo mosaic (1600 x 1200, cells of 40 x 40; 15 s at 10 fps:
# 151 frames) made by two tessaro-cli programs side by side (paired_runs: A B A B ...,
# GNU time, medians): as JPEG frames and, when ffmpeg is installed, as a video. Then
# checks that both wrote the same bytes: every frame file (md5sum) and the video.
# Quote the frames per second (151 / median wall) and the median ratio A / B.
#
#   bench/movie_pair.sh CLI_A CLI_B [RUNS]
#
# Each CLI sits in its install folder (masks/, PhotoLibs/, demo/ beside it). The demo
# project is made once by CLI_B; the movie does not change it. A program that knows
# --hold is given --hold 0, so both write the 151 frames of the build-up alone.
set -euo pipefail
. "$(dirname "$0")/bench_common.sh"
usage="usage: bench/movie_pair.sh CLI_A CLI_B [RUNS]"
cli_a=$(realpath "${1:?$usage}")
cli_b=$(realpath "${2:?$usage}")
runs=${3:-5}
require_built "$cli_a" "$cli_b"
require_programs md5sum /usr/bin/time
work=$(mktemp -d /tmp/tessaro_movie_pair.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$cli_b" demo --out-dir "$work/demo" --seed 1 --yes >"$work/demo.txt" 2>/dev/null
project=$(dirname "$(tail -n 1 "$work/demo.txt")")/project.TS8
no_hold() {
  local help
  help=$("$1" --help 2>/dev/null || true)
  case $help in *--hold*) echo "--hold 0" ;; esac
}
hold_a=$(no_hold "$cli_a")
hold_b=$(no_hold "$cli_b")

echo "JPEG frames (151):"
frames() { echo "rm -rf $work/$1 && mkdir $work/$1 && $2 movie $project --folder $work/$1 $3"; }
paired_runs "$runs" A "$(frames a "$cli_a" "$hold_a")" B "$(frames b "$cli_b" "$hold_b")"
(cd "$work/a" && md5sum *) | sort -k2 >"$work/a.md5"
(cd "$work/b" && md5sum *) | sort -k2 >"$work/b.md5"
if cmp -s "$work/a.md5" "$work/b.md5"; then
  echo "frames: the same bytes ($(wc -l <"$work/a.md5") files)"
else
  echo "frames: DIFFERENT"
  diff "$work/a.md5" "$work/b.md5" | head -n 5 || true
fi

if command -v ffmpeg >/dev/null; then
  echo "video (151 frames):"
  video() { echo "rm -f $work/$1.mp4 && $2 movie $project --video $work/$1.mp4 $3"; }
  paired_runs "$runs" A "$(video a "$cli_a" "$hold_a")" B "$(video b "$cli_b" "$hold_b")"
  if cmp -s "$work/a.mp4" "$work/b.mp4"; then
    echo "video: the same bytes"
  else
    echo "video: DIFFERENT"
  fi
fi
