#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 30), one after the other, from a seed
# corpus made at run time and the inputs of past findings in fuzz/regressions/<target>.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS]
# FUZZ_TARGETS="fuzz_jpeg fuzz_bmp" runs only those targets.
# Findings (crashes, leaks, timeouts, out-of-memory) go to BUILD_DIR/fuzz-findings;
# the script exits non-zero when any target reports one. Besides the runs per second
# of wall time it shows the runs per second of the target's own CPU time, which a
# busy machine does not lower.
set -uo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=${2:-30}
regressions="$(cd "$(dirname "$0")" && pwd)/regressions"
bin="$build/fuzz"
work="$build/fuzz-work"
findings="$build/fuzz-findings"
read -r -a targets <<<"${FUZZ_TARGETS:-fuzz_jpeg fuzz_bmp fuzz_project_ts8 fuzz_project_lys fuzz_libinfo fuzz_ini fuzz_filelist}"

rm -rf "$work"
mkdir -p "$work/seeds" "$findings"
# The targets' input files, in memory when possible; removed however the script ends.
TESSARO_FUZZ_TMP=$(mktemp -d /dev/shm/tessaro_fuzz_run.XXXXXX 2>/dev/null || mktemp -d)
export TESSARO_FUZZ_TMP
trap 'rm -rf "$TESSARO_FUZZ_TMP"' EXIT
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
if ! "$bin/fuzz_make_seeds" "$work/seeds"; then
  echo "seed generation failed" >&2
  exit 1
fi

failed=0
printf '%-18s %12s %10s %10s  %s\n' target runs runs/s runs/cpu-s result
for t in "${targets[@]}"; do
  corpus="$work/corpus/$t"
  mkdir -p "$corpus" "$findings/$t"
  log="$work/$t.log"
  # The LibInfo_R.cls records are 8268 bytes; every other seed is far smaller.
  maxlen=4096
  [[ $t == fuzz_libinfo ]] && maxlen=20000
  dirs=("$corpus" "$work/seeds/$t")
  [[ -d $regressions/$t ]] && dirs+=("$regressions/$t")
  timer=()  # GNU time, from setup.sh; without it the CPU column shows "?"
  [[ -x /usr/bin/time ]] && timer=(/usr/bin/time -f '%U %S' -o "$work/$t.cpu")
  "${timer[@]}" "$bin/$t" "${dirs[@]}" -max_total_time="$seconds" \
    -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$t/" >"$log" 2>&1
  rc=$?
  cpu=$(awk '/^[0-9.]+ [0-9.]+$/ { print $1 + $2 }' "$work/$t.cpu" 2>/dev/null)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=ok
  if [[ $rc -ne 0 ]] || compgen -G "$findings/$t/*" >/dev/null; then
    result="FINDING (exit $rc, see $log and $findings/$t)"
    failed=1
  fi
  per_cpu=$(awk -v r="${runs:-0}" -v c="${cpu:-0}" 'BEGIN { if (c > 0) printf "%d", r / c; else print "?" }')
  printf '%-18s %12s %10s %10s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$per_cpu" "$result"
  grep -E '^Done [0-9]+ runs' "$log" | sed "s/^/  $t: /"
done
exit $failed
