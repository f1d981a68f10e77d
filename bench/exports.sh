#!/usr/bin/env bash
# The build-up movie and the exports, timed end to end with GNU time:
# - the default movie (15 s, 10 fps, 10 frames a cell: 151 frames) of the demo mosaic
#   (1600 x 1200, cells of 40 x 40) as JPEG frames and as a video: frames per second;
# - the whole-mosaic export of the demo mosaic to JPEG, PNG, TIFF and a deep-zoom page:
#   seconds and peak resident memory;
# - with --giga, the same exports of a 3.37-gigapixel mosaic of 56 pages (61440 x 54880
#   in 8 x 7 pages of 7680 x 7840, cells of 240 x 240) rendered first. That mosaic takes
#   long and needs about 40 GB of disk: run it once, niced, in the background.
#
#   bench/exports.sh BUILD [--giga | --project FILE.TS8] [--keep DIR]
#   bench/exports.sh BUILD --against OTHER_BUILD --project FILE.TS8 [--runs N] [--formats "tif png"]
#
# --project times only the exports of a project rendered before (the giga one again).
# --against exports it with both builds in turn (paired_runs, N pairs, default 3) for
# each format given (default: tif png jpg dz), then checks that both builds' files
# decode to the same pixels at the same resolution (libvips's vips program, if there,
# or ImageMagick).
# --keep leaves the projects and exports in DIR (default: a temporary folder removed at
# the end), so the frames, the video and the web page can be looked at.
set -euo pipefail

build=${1:?usage: bench/exports.sh BUILD [--giga | --project FILE.TS8] [--keep DIR]}
shift
giga=0
keep=""
project=""
against=""
runs=3
formats="tif png jpg dz"
while [ $# -gt 0 ]; do
  case $1 in
    --giga) giga=1 ;;
    --keep) keep=${2:?--keep needs a folder}; shift ;;
    --project) project=${2:?--project needs a project file}; shift ;;
    --against) against=${2:?--against needs a build folder}; shift ;;
    --runs) runs=${2:?--runs needs a number}; shift ;;
    --formats) formats=${2:?--formats needs a list}; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
cli="$build/tessaro/tessaro-cli"
for f in "$cli" /usr/bin/time; do
  [ -x "$f" ] || { echo "missing $f (build BUILD; GNU time comes from setup.sh)" >&2; exit 1; }
done
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  tmp=$(cd "$keep" && pwd)
else
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
fi

# timed LABEL COMMAND...: one row of seconds and peak memory; the command's stderr goes
# to $tmp/log.
timed() {
  local label=$1
  shift
  if ! /usr/bin/time -f '%e %M' -o "$tmp/time" "$@" >"$tmp/stdout" 2>"$tmp/log"; then
    echo "$label: failed" >&2
    tail -n 5 "$tmp/log" >&2
    return 1
  fi
  local secs kb
  read -r secs kb <"$tmp/time"
  printf '%-34s %9s s %8d MB' "$label" "$secs" $((kb / 1024))
}

exports() {  # PREFIX PROJECT.TS8
  local prefix=$1 project=$2 size
  for ext in jpg png tif; do
    rm -f "$tmp/$prefix.$ext"
    timed "$prefix export .$ext" "$cli" export "$project" --to "$tmp/$prefix.$ext" &&
      { size=$(du -m "$tmp/$prefix.$ext" | cut -f1); printf ' %8d MB file\n' "$size"; }
  done
  rm -rf "$tmp/$prefix-web"
  timed "$prefix export deep zoom" "$cli" export "$project" --deepzoom "$tmp/$prefix-web" &&
    { size=$(du -sm "$tmp/$prefix-web" | cut -f1); printf ' %8d MB folder\n' "$size"; }
}

# Size, bands, resolution (pixels/mm) and an MD5 of the decoded pixels of a picture
# file, through libvips (a helper compiled here against libvips-dev, which setup.sh
# installs for the build).
pixels_digest() {
  if [ ! -x "$tmp/pixels" ]; then
    cat >"$tmp/pixels.c" <<'EOF_C'
#include <vips/vips.h>
#include <stdio.h>
int main(int argc, char** argv) {
  if (VIPS_INIT(argv[0]) || argc != 2) return 1;
  VipsImage* im = vips_image_new_from_file(argv[1], "access", VIPS_ACCESS_SEQUENTIAL, NULL);
  if (!im) { fprintf(stderr, "%s", vips_error_buffer()); return 1; }
  fprintf(stderr, "%dx%d %d bands, %.4f x %.4f px/mm ", im->Xsize, im->Ysize, im->Bands, im->Xres, im->Yres);
  if (vips_rawsave_fd(im, 1, NULL)) { fprintf(stderr, "%s", vips_error_buffer()); return 1; }
  g_object_unref(im);
  return 0;
}
EOF_C
    # shellcheck disable=SC2046
    cc -O2 -o "$tmp/pixels" "$tmp/pixels.c" $(pkg-config --cflags --libs vips)
  fi
  { "$tmp/pixels" "$1" | md5sum | cut -d' ' -f1; } 2>&1
}

# Both builds' exports of $project, side by side, and whether their pixels agree.
compare_builds() {
  local other="$against/tessaro/tessaro-cli" ext a b
  [ -x "$other" ] || { echo "missing $other" >&2; exit 1; }
  [ -n "$project" ] || { echo "--against needs --project FILE.TS8" >&2; exit 2; }
  # shellcheck source=bench/bench_common.sh
  . "$(dirname "$0")/bench_common.sh"
  for ext in $formats; do
    if [ "$ext" = dz ]; then
      a="--deepzoom '$tmp/other-web'"; b="--deepzoom '$tmp/this-web'"
    else
      a="--to '$tmp/other.$ext'"; b="--to '$tmp/this.$ext'"
    fi
    echo "== export $ext: OTHER = $against, THIS = $build"
    paired_runs "$runs" OTHER "rm -rf '$tmp'/other*; '$other' export '$project' $a" \
      THIS "rm -rf '$tmp'/this*; '$cli' export '$project' $b"
    if [ "$ext" = dz ]; then
      du -sm "$tmp/other-web" "$tmp/this-web"
      diff -rq "$tmp/other-web" "$tmp/this-web" >/dev/null && echo "folders byte-identical"
    else
      ls -l "$tmp/other.$ext" "$tmp/this.$ext" | awk '{ print $5, $NF }'
      cmp -s "$tmp/other.$ext" "$tmp/this.$ext" && echo "files byte-identical"
      a=$(pixels_digest "$tmp/other.$ext"); b=$(pixels_digest "$tmp/this.$ext")
      echo "pixels OTHER: $a"
      echo "pixels THIS:  $b"
      [ "$a" = "$b" ] && echo "pixels and resolution equal" || echo "PIXELS OR RESOLUTION DIFFER"
    fi
    rm -rf "$tmp"/other* "$tmp"/this*
  done
}

if [ -n "$against" ]; then
  compare_builds
  exit 0
fi

printf '%-34s %11s %11s\n' case time "peak RSS"
if [ -n "$project" ]; then
  exports project "$project"
elif [ "$giga" = 0 ]; then
  rm -rf "$tmp/demo"
  "$cli" demo --out-dir "$tmp/demo" --seed 1 --yes >"$tmp/stdout" 2>"$tmp/log"
  demo=$(dirname "$(tail -n 1 "$tmp/stdout")")/project.TS8
  for kind in jpeg video; do
    if [ $kind = video ]; then
      command -v ffmpeg >/dev/null || { echo "movie video: no ffmpeg" >&2; continue; }
      args=(--video "$tmp/demo.mp4")
    else
      args=(--folder "$tmp/frames")
      rm -rf "$tmp/frames"
      mkdir -p "$tmp/frames"
    fi
    if timed "demo movie ($kind)" "$cli" movie "$demo" "${args[@]}"; then
      read -r secs _ <"$tmp/time"
      awk -v s="$secs" 'BEGIN { printf "   %.2f frames/s\n", 151 / s }'
    fi
  done
  exports demo "$demo"
else
  lib="$build/tessaro/PhotoLibs/Sample Photos"
  rm -rf "$tmp/giga"
  echo "rendering the 56-page mosaic (long) ..." >&2
  timed "giga render (new)" "$cli" new --main "$build/tessaro/demo/demo-main.jpg" \
    --out-dir "$tmp/giga" --library "$lib" --size 61440x54880 --page 7680x7840 \
    --cell 240x240 --seed 1 --yes && echo
  giga_project=$(tail -n 1 "$tmp/stdout")/project.TS8
  exports giga "$giga_project"
fi
