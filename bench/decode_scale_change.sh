#!/usr/bin/env bash
# What decoding pictures at the size they are used changes in a mosaic, against
# decoding them at full size (tessaro-cli --full-size-decode), on one camera roll.
#
#   bench/decode_scale_change.sh BUILD [COUNT [WxH [CELL]]]
#
# BUILD is a build folder configured with -DTESSARO_BENCH=ON and built. The roll is
# COUNT (default 100) photo-like JPEGs of W x H (default 2000x1500) from
# bench/camera_photos, with a main image of the same size, made into a mosaic of
# CELL x CELL cells (default 40). Three jobs, each with seed 1:
#   scaled   tessaro-cli new                     (the default)
#   full     tessaro-cli new --full-size-decode
#   redrawn  the full job's project redrawn without the switch: the same cells,
#            only the drawing decodes at a scale
# Reported: CPU time of each, the share of cells whose picture differs between full
# and scaled (an effect of the signatures), the mean FinalDifference of each, PSNR of
# each mosaic against the main image (reduced to 2 x 2 samples per cell) and PSNR
# between full and redrawn at full resolution (the effect of the drawing alone).
set -euo pipefail
export LC_ALL=C  # sort and join must agree on the order

build=${1:?usage: bench/decode_scale_change.sh BUILD [COUNT [WxH [CELL]]]}
count=${2:-100}
size=${3:-2000x1500}
cell=${4:-40}
cli="$build/tessaro/tessaro-cli"
gen="$build/bench/camera_photos"
tool="$build/bench/psnr_tool"
# shellcheck source=bench/bench_common.sh
. "$(dirname "$0")/bench_common.sh"
require_built "$cli" "$gen" "$tool"
w=${size%x*} h=${size#*x}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "making $count pictures of ${w}x${h} ..."
"$gen" "$tmp/set" "$count" "$size" >/dev/null

cpu() { awk '{ printf "%.2f", $1 + $2 }' "$1"; }
run_new() {  # name, extra options
  local name=$1
  shift
  mkdir -p "$tmp/$name"
  /usr/bin/time -f '%U %S' -o "$tmp/$name.time" "$cli" new --main "$tmp/set/main.jpg" \
    --out-dir "$tmp/$name" --photos "$tmp/set/photos" --cell "${cell}x${cell}" --seed 1 "$@" \
    >"$tmp/$name.out" 2>"$tmp/$name.log" || { tail "$tmp/$name.log" >&2; exit 1; }
  tail -n 1 "$tmp/$name.out"
}
scaled=$(run_new scaled)
full=$(run_new full --full-size-decode)
cp -r "$full" "$tmp/redrawn"
/usr/bin/time -f '%U %S' -o "$tmp/redrawn.time" "$cli" redraw "$tmp/redrawn/project.TS8" \
  >/dev/null 2>"$tmp/redrawn.log" || { tail "$tmp/redrawn.log" >&2; exit 1; }

# Cell (x, y) -> picture file, from the position table.
cell_pictures() {
  awk -F' Pos: ' 'NF == 2 { n = split($2, p, " , "); for (i = 1; i <= n; i++) { gsub(/[ ,\r]/, "", p[i]); if (p[i] != "") print p[i], $1 } }' "$1" | sort
}
cell_pictures "$full/PositionTable.txt" >"$tmp/full.cells"
cell_pictures "$scaled/PositionTable.txt" >"$tmp/scaled.cells"
cells=$(wc -l <"$tmp/full.cells")
changed=$(join -a1 -a2 -e none -o 0,1.2,2.2 "$tmp/full.cells" "$tmp/scaled.cells" | awk '$2 != $3' | wc -l)
mean_final() { awk '{ s += $1; n++ } END { printf "%.2f", s / n }' "$1/FinalDiff.txt"; }
cols=$((w / cell)) rows=$((h / cell))

echo
echo "job: $count pictures of ${w}x${h}, ${cell}x${cell} cells over a ${w}x${h} main image ($cells cells)"
printf '%-8s %8s %18s %16s\n' job "CPU (s)" "mean final diff" "PSNR main (dB)"
for j in scaled full; do
  d=${!j}
  printf '%-8s %8s %18s %16s\n' "$j" "$(cpu "$tmp/$j.time")" "$(mean_final "$d")" \
    "$("$tool" score "$tmp/set/main.jpg" "$d/output.bmp" $((2 * cols)) $((2 * rows)))"
done
printf '%-8s %8s\n' redrawn "$(cpu "$tmp/redrawn.time")"
echo
awk -v c="$changed" -v n="$cells" 'BEGIN { printf "cells whose picture differs (scaled vs full): %d of %d (%.1f%%)\n", c, n, 100 * c / n }'
echo "PSNR full vs redrawn at a scale (same cells, drawing only): $("$tool" score "$full/output.bmp" "$tmp/redrawn/output.bmp" "$w" "$h") dB"
echo "PSNR full vs scaled (whole job): $("$tool" score "$full/output.bmp" "$scaled/output.bmp" "$w" "$h") dB"
