#!/usr/bin/env bash
# The print render side by side: the 8-page mosaic (30720 x 15680 in pages of 7680 x
# 7840, cells of 240 x 240 from "Sample Photos", seed 1) rendered by this build's
# tessaro-cli and by another one. First one render of each, whose pages must be byte
# for byte the same; then RUNS timed pairs (paired_runs: medians and the median
# pair-by-pair wall ratio BUILD / OTHER).
#
#   bench/print_render.sh BUILD OTHER_CLI [RUNS]     (RUNS default 3)
#
# OTHER_CLI runs from a folder of its own beside BUILD's PhotoLibs, masks and demo
# image, so both draw the same library whatever the other's install folder holds.
# Each timed run removes its pages (2 GB) at its end, within its time: no run leaves
# the next one dirty pages to write back. Needs about 4.5 GB free in TMPDIR.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_common.sh"

usage="usage: bench/print_render.sh BUILD OTHER_CLI [RUNS]"
build=$(cd "${1:?$usage}" && pwd)
other=${2:?$usage}
runs=${3:-3}
cli="$build/tessaro/tessaro-cli"
[ -x "$cli" ] || { echo "missing $cli: build tessaro-cli" >&2; exit 1; }
[ -x "$other" ] || { echo "missing $other" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time: run ./setup.sh" >&2; exit 1; }
for d in PhotoLibs masks demo; do
  [ -e "$build/tessaro/$d" ] ||
    { echo "missing $build/tessaro/$d: build the tessaro_samples and tessaro_masks targets" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/other/tessaro"
cp "$other" "$tmp/other/tessaro/tessaro-cli"
for entry in "$build"/tessaro/*; do
  [ "$(basename "$entry")" = tessaro-cli ] || ln -s "$entry" "$tmp/other/tessaro/"
done

# The render into a fresh folder OUT by CLI, as one shell command; with a third
# argument the folder is removed at the end.
render() {  # CLI OUT [remove]
  local cmd
  cmd=$(printf 'rm -rf %q && mkdir -p %q && %q new --main %q --out-dir %q --library %q --size 30720x15680 --page 7680x7840 --cell 240x240 --seed 1 --yes' \
    "$2" "$2" "$1" "$build/tessaro/demo/demo-main.jpg" "$2" "Sample Photos")
  [ $# -gt 2 ] && cmd+=$(printf ' && rm -rf %q' "$2")
  printf '%s' "$cmd"
}

echo "8-page print render: this build ($cli) against $other"
sh -c "$(render "$cli" "$tmp/a")" >/dev/null 2>"$tmp/a.log" || { tail -n 5 "$tmp/a.log" >&2; exit 1; }
sh -c "$(render "$tmp/other/tessaro/tessaro-cli" "$tmp/b")" >/dev/null 2>"$tmp/b.log" ||
  { tail -n 5 "$tmp/b.log" >&2; exit 1; }
pages_a=("$tmp"/a/*/output*.bmp)
count=0
for page in "${pages_a[@]}"; do
  name=$(basename "$page")
  cmp -s "$page" "$tmp"/b/*/"$name" || { echo "$name differs between the two" >&2; exit 1; }
  count=$((count + 1))
done
[ "$(ls "$tmp"/b/*/output*.bmp | wc -l)" = "$count" ] || { echo "the two wrote different pages" >&2; exit 1; }
echo "pages byte-identical: $count of $count"
rm -rf "$tmp/a" "$tmp/b"

paired_runs "$runs" this "$(render "$cli" "$tmp/a" remove)" \
  other "$(render "$tmp/other/tessaro/tessaro-cli" "$tmp/b" remove)"
