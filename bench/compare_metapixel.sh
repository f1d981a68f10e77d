#!/usr/bin/env bash
# Tessaro against metapixel on the same job, side by side in one run: 1500 generated
# pictures of 200x150 and a 1584x1008 main image (the demo picture, resized), made
# into a mosaic of 48 x 36 cells of 33 x 28 pixels by each program.
#
#   bench/compare_metapixel.sh BUILD [ROUNDS [BEFORE_CLI]]
#
# BEFORE_CLI, a tessaro-cli of an earlier version (the app folder beside it complete),
# is timed on the same job in the same rounds, for a before/after comparison that
# shares the machine's state.
#
# BUILD is a build folder configured with -DTESSARO_BENCH=ON (for bench/psnr_tool)
# and built (for tessaro-cli and tools-bin/make_samples). metapixel comes from
# setup.sh; this script installs nothing.
#
# Times are wall-clock seconds of the whole work from the pictures on disk to the
# finished mosaic: for Tessaro one `tessaro-cli new` (signatures, cells, assignment,
# drawing, statistics); for metapixel `metapixel-prepare` (its library tables) plus
# `metapixel --metapixel`. With several rounds the two alternate who goes first and
# the median is reported.
#
# Quality: both mosaics and the main image are reduced by the same area averaging to
# 96 x 72 (2 x 2 samples per cell) and compared: PSNR in dB against the main image.
set -euo pipefail

build=${1:?usage: bench/compare_metapixel.sh BUILD [ROUNDS [BEFORE_CLI]]}
rounds=${2:-1}
before=${3:-}
cli="$build/tessaro/tessaro-cli"
gen="$build/tools-bin/make_samples"
tool="$build/bench/psnr_tool"
# shellcheck source=bench/bench_common.sh
. "$(dirname "$0")/bench_common.sh"
require_built "$cli" "$gen" "$tool"
require_programs metapixel metapixel-prepare
[ -z "$before" ] || [ -x "$before" ] || { echo "missing $before" >&2; exit 1; }

cols=48 rows=36 cw=33 ch=28
w=$((cols * cw)) h=$((rows * ch))  # 1584 x 1008

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "making 1500 pictures of 200x150 and a ${w}x${h} main image ..."
"$gen" --kind photos --count 1500 --size 200x150 --seed 1 --out "$tmp/lib" >/dev/null
demo="$build/tessaro/demo/demo-main.jpg"
if [ ! -f "$demo" ]; then
  "$gen" --kind demo --out "$tmp/demo" >/dev/null
  demo=$(find "$tmp/demo" -name '*.jpg' | head -n 1)
fi
"$tool" resize "$demo" "$tmp/main.jpg" "$w" "$h"
npics=$(find "$tmp/lib" -iname '*.jpg' | wc -l)

now() { date +%s.%N; }
diff_s() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

run_tessaro() {  # CLI NAME: appends to NAME_times and NAME_cpu, sets NAME_folder
  local program=$1 name=$2 t0 t1
  local -n times=${name}_times cpu=${name}_cpu folder=${name}_folder
  rm -rf "${tmp:?}/$name"
  t0=$(now)
  /usr/bin/time -f '%U %S' -o "$tmp/$name.time" "$program" new --main "$tmp/main.jpg" \
    --out-dir "$tmp/$name" --library "$tmp/lib" --cell "${cw}x${ch}" --seed 1 \
    >"$tmp/$name.out" 2>"$tmp/$name.log" || { cat "$tmp/$name.log" >&2; exit 1; }
  t1=$(now)
  folder=$(tail -n 1 "$tmp/$name.out")
  times+=("$(diff_s "$t1" "$t0")")
  cpu+=("$(awk '{ printf "%.2f", $1 + $2 }' "$tmp/$name.time")")
}

run_both() {
  run_tessaro "$cli" ts
  [ -z "$before" ] || run_tessaro "$before" old
}

run_metapixel() {
  rm -rf "$tmp/mp-lib" "$tmp/mp.png"
  mkdir -p "$tmp/mp-lib"
  local t0 t1 t2
  t0=$(now)
  metapixel-prepare -r --width="$cw" --height="$ch" "$tmp/lib" "$tmp/mp-lib" >"$tmp/mp-prep.log" 2>&1
  t1=$(now)
  metapixel --metapixel -l "$tmp/mp-lib" -w "$cw" -h "$ch" "$tmp/main.jpg" "$tmp/mp.png" \
    >"$tmp/mp.log" 2>&1 || { cat "$tmp/mp.log" >&2; exit 1; }
  t2=$(now)
  mp_prep+=("$(diff_s "$t1" "$t0")")
  mp_times+=("$(diff_s "$t2" "$t0")")
}


ts_times=() ts_cpu=() old_times=() old_cpu=() mp_times=() mp_prep=() ts_folder='' old_folder=''
for r in $(seq "$rounds"); do
  if (( r % 2 )); then run_both; run_metapixel; else run_metapixel; run_both; fi
  printf 'round %d: tessaro %.2f s (CPU %.2f s)   metapixel %.2f s (prepare %.2f s)' "$r" \
    "${ts_times[-1]}" "${ts_cpu[-1]}" "${mp_times[-1]}" "${mp_prep[-1]}"
  [ -z "$before" ] || printf '   before %.2f s (CPU %.2f s)' "${old_times[-1]}" "${old_cpu[-1]}"
  echo
done

ts=$(median "${ts_times[@]}")
tsc=$(median "${ts_cpu[@]}")
mp=$(median "${mp_times[@]}")
mpp=$(median "${mp_prep[@]}")
ts_psnr=$("$tool" score "$tmp/main.jpg" "$ts_folder/output.bmp" $((2 * cols)) $((2 * rows)))
mp_psnr=$("$tool" score "$tmp/main.jpg" "$tmp/mp.png" $((2 * cols)) $((2 * rows)))

echo
echo "job: $npics pictures, ${cols} x ${rows} cells of ${cw} x ${ch}, main image ${w} x ${h}"
printf '%-10s %10s %12s\n' program "time (s)" "PSNR (dB)"
printf '%-10s %10.2f %12.2f   (CPU %.2f s)\n' tessaro "$ts" "$ts_psnr" "$tsc"
if [ -n "$before" ]; then
  old=$(median "${old_times[@]}")
  oldc=$(median "${old_cpu[@]}")
  old_psnr=$("$tool" score "$tmp/main.jpg" "$old_folder/output.bmp" $((2 * cols)) $((2 * rows)))
  printf '%-10s %10.2f %12.2f   (CPU %.2f s)\n' before "$old" "$old_psnr" "$oldc"
fi
printf '%-10s %10.2f %12.2f   (prepare %.2f s + mosaic %.2f s)\n' metapixel "$mp" "$mp_psnr" "$mpp" \
  "$(diff_s "$mp" "$mpp")"
echo
awk -v t="$ts" -v m="$mp" -v a="$ts_psnr" -v b="$mp_psnr" 'BEGIN {
  printf "time ratio tessaro/metapixel: %.3f (goal <= 0.2)\n", t / m
  printf "PSNR tessaro - metapixel: %+.2f dB (goal >= +6 dB)\n", a - b
}'
echo
echo "where Tessaro's time went (seconds since start, from its log):"
grep -E 'Initalize image lib.*Done|apply pattern\.+DONE|Pattern Rendered|Draw Mosaics\.+Done|All Job Done' \
  "$tmp/ts.log" | sed 's/^/  /'
