#!/usr/bin/env bash
# Tessaro against metapixel on camera photos, side by side in one run: COUNT
# (default 300) photo-like JPEGs of 4000 x 3000 (quality 90; every twentieth a
# portrait stored on its side with an EXIF orientation) from bench/camera_photos,
# and a 4000 x 3000 main image, made into a mosaic of 100 x 75 cells of 40 x 40
# pixels by each program.
#
#   bench/compare_camera_photos.sh BUILD [COUNT [ROUNDS]]
#
# BUILD is a build folder configured with -DTESSARO_BENCH=ON and built. metapixel
# and djpeg come from setup.sh; this script installs nothing.
#
# Per round, in alternating order: `tessaro-cli new` (signatures, cells, assignment,
# drawing, statistics; once as it runs and once with --picture-cache 0) and
# metapixel's `metapixel-prepare` plus `metapixel --metapixel`, each timed from the
# pictures on disk to the finished mosaic (wall and CPU seconds, peak resident
# memory). Medians of ROUNDS (default 3). Also, once: decoding every picture with
# djpeg at full size and at 1/8 (the scale Tessaro uses for these pictures and
# 40-pixel cells), two files at a time on two cores, and one at a time. Quality: PSNR
# of each mosaic against the main image, both reduced by the same area averaging to
# 2 x 2 samples per cell.
set -euo pipefail

build=${1:?usage: bench/compare_camera_photos.sh BUILD [COUNT [ROUNDS]]}
count=${2:-300}
rounds=${3:-3}
cli="$build/tessaro/tessaro-cli"
gen="$build/bench/camera_photos"
tool="$build/bench/psnr_tool"
# shellcheck source=bench/bench_common.sh
. "$(dirname "$0")/bench_common.sh"
require_built "$cli" "$gen" "$tool"
require_programs metapixel metapixel-prepare djpeg

cols=100 rows=75 cell=40
w=$((cols * cell)) h=$((rows * cell))

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "making $count pictures of ${w}x${h} and a main image ..."
"$gen" "$tmp/set" "$count" "${w}x${h}" >/dev/null
main="$tmp/set/main.jpg"
photos="$tmp/set/photos"

# /usr/bin/time -f '%e %U %S %M' output: wall, user, system, peak KB.
field() { awk -v f="$2" '{ print $f }' "$1"; }
cpu_of() { awk '{ printf "%.2f", $2 + $3 }' "$1"; }

decode_all() {  # djpeg options; prints wall seconds
  local t0 t1
  t0=$(date +%s.%N)
  find "$photos" -name '*.jpg' -print0 | xargs -0 -P "$1" -n 1 djpeg ${2:+$2} -outfile /dev/null
  t1=$(date +%s.%N)
  awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.2f", a - b }'
}
echo "decoding every picture with djpeg ..."
dec_full1=$(decode_all 1 "")
dec_scaled1=$(decode_all 1 "-scale 1/8")
dec_scaled2=$(decode_all 2 "-scale 1/8")

run_tessaro() {  # NAME [OPTION...]: appends to NAME_wall, NAME_cpu, NAME_mem; sets NAME_folder
  local name=$1
  shift
  local -n wall=${name}_wall cpu=${name}_cpu mem=${name}_mem folder=${name}_folder
  rm -rf "${tmp:?}/$name"
  mkdir -p "$tmp/$name"
  /usr/bin/time -f '%e %U %S %M' -o "$tmp/$name.time" "$cli" new --main "$main" \
    --out-dir "$tmp/$name" --photos "$photos" --cell "${cell}x${cell}" --seed 1 "$@" \
    >"$tmp/$name.out" 2>"$tmp/$name.log" || { tail "$tmp/$name.log" >&2; exit 1; }
  folder=$(tail -n 1 "$tmp/$name.out")
  wall+=("$(field "$tmp/$name.time" 1)")
  cpu+=("$(cpu_of "$tmp/$name.time")")
  mem+=("$(field "$tmp/$name.time" 4)")
}

# The job as it runs, and without the decoded-picture cache (each picture decoded
# again for its cells), to show what the cache saves.
run_both() {
  run_tessaro ts
  run_tessaro nc --picture-cache 0
}

run_metapixel() {
  rm -rf "$tmp/mp-lib" "$tmp/mp.png"
  mkdir -p "$tmp/mp-lib"
  /usr/bin/time -f '%e %U %S %M' -o "$tmp/mp1.time" metapixel-prepare -r --width="$cell" \
    --height="$cell" "$photos" "$tmp/mp-lib" >"$tmp/mp-prep.log" 2>&1
  /usr/bin/time -f '%e %U %S %M' -o "$tmp/mp2.time" metapixel --metapixel -l "$tmp/mp-lib" \
    -w "$cell" -h "$cell" "$main" "$tmp/mp.png" >"$tmp/mp.log" 2>&1 || { tail "$tmp/mp.log" >&2; exit 1; }
  mp_wall+=("$(awk '{ s += $1 } END { printf "%.2f", s }' "$tmp/mp1.time" "$tmp/mp2.time")")
  mp_cpu+=("$(awk '{ s += $2 + $3 } END { printf "%.2f", s }' "$tmp/mp1.time" "$tmp/mp2.time")")
  mp_mem+=("$(awk '{ if ($4 > m) m = $4 } END { print m }' "$tmp/mp1.time" "$tmp/mp2.time")")
  mp_prep+=("$(field "$tmp/mp1.time" 1)")
}

ts_wall=() ts_cpu=() ts_mem=() nc_wall=() nc_cpu=() nc_mem=() ts_folder='' nc_folder=''
mp_wall=() mp_cpu=() mp_mem=() mp_prep=()
for r in $(seq "$rounds"); do
  if (( r % 2 )); then run_both; run_metapixel; else run_metapixel; run_both; fi
  printf 'round %d: tessaro %s s (CPU %s s)   no cache %s s (CPU %s s)   metapixel %s s (CPU %s s, prepare %s s)\n' \
    "$r" "${ts_wall[-1]}" "${ts_cpu[-1]}" "${nc_wall[-1]}" "${nc_cpu[-1]}" "${mp_wall[-1]}" \
    "${mp_cpu[-1]}" "${mp_prep[-1]}"
done

tsw=$(median "${ts_wall[@]}") tsc=$(median "${ts_cpu[@]}") tsm=$(median "${ts_mem[@]}")
ncw=$(median "${nc_wall[@]}") ncc=$(median "${nc_cpu[@]}") ncm=$(median "${nc_mem[@]}")
mpw=$(median "${mp_wall[@]}") mpc=$(median "${mp_cpu[@]}") mpm=$(median "${mp_mem[@]}")
ts_psnr=$("$tool" score "$main" "$ts_folder/output.bmp" $((2 * cols)) $((2 * rows)))
mp_psnr=$("$tool" score "$main" "$tmp/mp.png" $((2 * cols)) $((2 * rows)))

echo
echo "job: $count pictures of ${w}x${h}, ${cols} x ${rows} cells of ${cell} x ${cell}, main image ${w} x ${h}; medians of $rounds"
printf '%-26s %9s %9s %14s %10s\n' job "wall (s)" "CPU (s)" "peak memory" "PSNR (dB)"
printf '%-26s %9s %9s %11s MB %10s\n' "tessaro-cli new" "$tsw" "$tsc" $((tsm / 1024)) "$ts_psnr"
printf '%-26s %9s %9s %11s MB\n' "  with --picture-cache 0" "$ncw" "$ncc" $((ncm / 1024))
printf '%-26s %9s %9s %11s MB %10s\n' "metapixel prepare+mosaic" "$mpw" "$mpc" $((mpm / 1024)) "$mp_psnr"
printf '%-26s %9s\n' "djpeg full size, 1 core" "$dec_full1"
printf '%-26s %9s\n' "djpeg 1/8, 1 core" "$dec_scaled1"
printf '%-26s %9s\n' "djpeg 1/8, 2 cores" "$dec_scaled2"
echo
awk -v t="$tsw" -v m="$mpw" -v d="$dec_scaled2" 'BEGIN {
  printf "time ratio tessaro/metapixel: %.3f (goal <= 0.1)\n", t / m
  printf "tessaro / two-core decode at the scale used: %.2f (goal <= 2)\n", t / d
}'
echo
echo "where Tessaro's time went (seconds since start, last round):"
grep -E 'Initalize image lib.*(Start|Done)|apply pattern\.+DONE|Pattern Rendered|drawing tiles|Draw Mosaics\.+Done|All Job Done|cannot be decoded|Decoded pictures kept' \
  "$tmp/ts.log" | sed 's/^/  /'
