#!/usr/bin/env bash
# Kill and resume: renders a project of 2000 cells (50 x 40 cells of 32 x 30 on the demo
# picture, four pages of 800 x 600) from 1500 pictures with `tessaro-cli new`, kills it
# with SIGKILL at RUNS random moments (default 100) spread over the job's steps, and
# after each kill resumes it with `tessaro-cli render FOLDER/project.TS8`. A run holds
# when the resume exits 0 and bench/project_check finds a finished project (stage
# 65536, every page present and decodable, every cell assigned) and, when the kill
# came after the assignment was saved (stage 4096 or more on disk), pages byte-
# identical to those of an uninterrupted run with the same seed. For those runs the
# statistics reports are compared with the uninterrupted run's too and shown in the
# "reports" column and a summary line; they do not decide whether a run held.
# Runs take the steps in turn and wait a random part of the step's length in the
# uninterrupted run; a step that ends sooner this time shows as "(ended)" when the
# whole job finished before the kill. The resume gets the same --seed.
#
#   bench/kill_resume.sh BUILD [RUNS]
#
# BUILD needs tessaro-cli, tools-bin/make_samples and bench/project_check
# (-DTESSARO_BENCH=ON; cmake --build BUILD --target tessaro-cli tessaro_samples
# tessaro_masks tessaro_presets make_samples project_check).
# Environment: KR_SEED (default 7), KR_WORK (the work folder; default a new one in
# /tmp). The pictures are kept in KR_WORK/pictures and reused by a later run with the
# same KR_WORK. The folders of runs that did not hold stay in KR_WORK/failed/run-N with
# the logs of both commands and the checker's findings; the last line is
# "held K of N".
set -uo pipefail

build=$(cd "${1:?usage: bench/kill_resume.sh BUILD [RUNS]}" && pwd) || exit 2
runs=${2:-100}
seed=${KR_SEED:-7}
cli="$build/tessaro/tessaro-cli"
gen="$build/tools-bin/make_samples"
check="$build/bench/project_check"
main="$build/tessaro/demo/demo-main.jpg"
for f in "$cli" "$gen" "$check" "$main"; do
  [[ -e $f ]] || { echo "missing $f (see the build targets above)" >&2; exit 2; }
done
work=${KR_WORK:-$(mktemp -d /tmp/kill_resume.XXXXXX)}
mkdir -p "$work" || exit 2
work=$(cd "$work" && pwd)
echo "work folder: $work" >&2

project_args=(--main "$main" --size 1600x1200 --page 800x600 --cell 32x30 --seed "$seed")

if [[ ! -f $work/pictures/filelist.lst ]]; then
  echo "painting 1500 pictures ..." >&2
  rm -rf "$work/pictures"
  "$gen" --kind photos --count 1500 --size 200x150 --seed 1 --out "$work/pictures" >/dev/null || exit 1
fi
project_args+=(--library "$work/pictures")

# Where each step starts in the job's log, in order; the job ends at the last line.
steps=(signatures pattern assignment drawing statistics)
markers=("Initalize image lib.............Start" "apply pattern" "rendering pattern"
         "Draw Mosaics" "Statistics" "All Job Done")

# Seconds since the job started at the first log line containing $2, from log $1.
stamp() { grep -F -- "$2" "$1" | sed -n 's/^\[ *\([0-9.]*\)s\].*/\1/p' | head -n 1; }

# The only project folder inside $1, or nothing.
project_in() { find "$1" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

echo "uninterrupted run (seed $seed) ..." >&2
rm -rf "$work/reference"
mkdir -p "$work/reference"
if ! "$cli" new "${project_args[@]}" --out-dir "$work/reference" >"$work/reference.out" \
    2>"$work/reference.log"; then
  echo "the uninterrupted run failed; see $work/reference.log" >&2
  exit 1
fi
reference=$(project_in "$work/reference")
if ! "$check" verify "$reference" >"$work/reference.check"; then
  echo "the uninterrupted run is not a finished project:" >&2
  cat "$work/reference.check" >&2
  exit 1
fi
durations=()
for i in "${!steps[@]}"; do
  a=$(stamp "$work/reference.log" "${markers[$i]}")
  b=$(stamp "$work/reference.log" "${markers[$((i + 1))]}")
  [[ -n $a && -n $b ]] || { echo "step ${steps[$i]} not found in $work/reference.log" >&2; exit 1; }
  durations+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b - a }')")
done
echo "steps (s): $(for i in "${!steps[@]}"; do printf '%s %s  ' "${steps[$i]}" "${durations[$i]}"; done)" >&2

RANDOM=$seed
held=0
pid=
trap '[[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null' EXIT
declare -A killed_in held_in
reports_same=0
reports_compared=0
printf '%5s %-11s %7s %7s %6s %6s %7s  %s\n' run step "delay s" "stage" resume result reports faults
for ((n = 1; n <= runs; ++n)); do
  run="$work/run-$n"
  rm -rf "$run"
  mkdir -p "$run/out"
  # Steps in turn, each killed at a random moment of its length in the uninterrupted run.
  s=$(((n - 1) % ${#steps[@]}))
  delay=$(awk -v d="${durations[$s]}" -v r=$((RANDOM % 1000)) 'BEGIN { printf "%.3f", d * r / 1000 }')
  "$cli" new "${project_args[@]}" --out-dir "$run/out" >"$run/new.out" 2>"$run/new.log" &
  pid=$!
  # tail follows the log as it grows (inotify, no polling delay) and ends with the job.
  grep -m 1 -qF -- "${markers[$s]}" < <(tail -n +1 -F --pid="$pid" "$run/new.log" 2>/dev/null)
  sleep "$delay"
  where=${steps[$s]}
  if kill -KILL "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null
  else
    wait "$pid" 2>/dev/null
    where="(ended)"
  fi
  folder=$(project_in "$run/out")
  stage=-1
  [[ -n $folder ]] && stage=$("$check" stage "$folder")
  rc=-
  result=held
  reports=-
  if [[ -z $folder ]]; then
    result=FAILED
    echo "no project folder was made before the kill" >"$run/check.txt"
  else
    "$cli" render "$folder/project.TS8" --seed "$seed" >"$run/resume.out" 2>"$run/resume.log"
    rc=$?
    ref_args=()
    ((stage >= 4096)) && ref_args=("$reference")
    "$check" verify "$folder" "${ref_args[@]}" >"$run/check.txt"
    check_rc=$?
    ((rc != 0)) && echo "render exited $rc: $(tail -n 1 "$run/resume.log")" >>"$run/check.txt"
    if ((rc != 0 || check_rc != 0)); then result=FAILED; fi
    if ((stage >= 4096)); then
      reports_compared=$((reports_compared + 1))
      if "$check" reports "$folder" "$reference" >"$run/reports.txt"; then
        reports=same
        reports_same=$((reports_same + 1))
      else
        reports=differ
        sed 's/^/reports: /' "$run/reports.txt" >>"$run/check.txt"
      fi
    fi
  fi
  killed_in[$where]=$((${killed_in[$where]:-0} + 1))
  # The first findings (the reports' too), on one line.
  faults=$(head -n 3 "$run/check.txt" | paste -sd';')
  if [[ $result == held ]]; then
    held=$((held + 1))
    held_in[$where]=$((${held_in[$where]:-0} + 1))
    rm -rf "$run"
  else
    mkdir -p "$work/failed"
    rm -rf "$work/failed/run-$n"
    mv "$run" "$work/failed/run-$n"
  fi
  printf '%5d %-11s %7s %7s %6s %6s %7s  %s\n' "$n" "$where" "$delay" "$stage" "$rc" "$result" "$reports" \
    "$faults"
done

for where in "${steps[@]}" "(ended)"; do
  [[ -n ${killed_in[$where]:-} ]] && echo "killed in $where: ${held_in[$where]:-0} of ${killed_in[$where]} held"
done
echo "statistics reports equal to the uninterrupted run's: $reports_same of $reports_compared runs" \
  "resumed after the assignment"
((held < runs)) && echo "failed runs kept in $work/failed"
echo "held $held of $runs"
((held == runs))
