#!/usr/bin/env bash
# The same job in the desktop program and in tessaro-cli: a mosaic of the demo
# picture, 1800 x 1350 pixels in cells of 12 x 9 (22,500 cells), from "Sample Photos",
# made once with `tessaro-cli new` and set back to a new project; then it is run from
# that state again and again, alternately through the desktop's windows on the
# offscreen platform (bench/desktop_job: main window, render monitor, job runner) and
# through `tessaro-cli render`, each on a fresh copy (paired_runs: GNU time, medians).
# Quote the median ratio desktop / cli.
#
#   bench/desktop_vs_cli.sh BUILD [RUNS]
set -euo pipefail
. "$(dirname "$0")/bench_common.sh"
build=$(cd "${1:?usage: bench/desktop_vs_cli.sh BUILD [RUNS]}" && pwd)
runs=${2:-5}
work=$(mktemp -d /tmp/tessaro_desktop_vs_cli.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$build/tessaro/tessaro-cli" new --main "$build/tessaro/demo/demo-main.jpg" --out-dir "$work" \
  --library "Sample Photos" --size 1800x1350 --cell 12x9 --seed 7 2>/dev/null >"$work/new.txt"
template=$(tail -n 1 "$work/new.txt")
"$build/bench/desktop_job" --reset "$template/project.TS8"

fresh="rm -rf $work/run && cp -r $template $work/run"
paired_runs "$runs" desktop "$fresh && QT_QPA_PLATFORM=offscreen $build/bench/desktop_job $work/run/project.TS8" \
  cli "$fresh && $build/tessaro/tessaro-cli render $work/run/project.TS8 --seed 7"
