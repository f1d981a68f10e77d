# Shared by the comparison scripts in bench/ (sourced, not run).

# Fails with what to do unless every file given is an executable of the build.
require_built() {
  local f
  for f in "$@"; do
    [ -x "$f" ] || { echo "missing $f: configure BUILD with -DTESSARO_BENCH=ON and build it" >&2; exit 1; }
  done
}

# Fails with what to do unless every program given is on the PATH.
require_programs() {
  local p
  for p in "$@"; do
    command -v "$p" >/dev/null || { echo "$p not found: run ./setup.sh" >&2; exit 1; }
  done
}

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# Runs two shell commands in turn, A B A B ..., RUNS times each after one warm-up pair,
# under GNU time, and prints each one's median wall and CPU seconds and peak memory,
# then the median of the pair-by-pair wall ratios A/B (alternating keeps a drift in
# the machine's speed out of the ratio).
#   paired_runs RUNS LABEL_A 'COMMAND A' LABEL_B 'COMMAND B'
paired_runs() {
  local runs=$1 label_a=$2 cmd_a=$3 label_b=$4 cmd_b=$5 i side
  local -a wall_a=() wall_b=() cpu_a=() cpu_b=() mem_a=() mem_b=() ratios=()
  local timing
  timing=$(mktemp)
  for ((i = 0; i <= runs; i++)); do
    for side in a b; do
      local cmd=$cmd_a
      [ $side = b ] && cmd=$cmd_b
      /usr/bin/time -f '%e %U %S %M' -o "$timing" sh -c "$cmd" >/dev/null 2>&1 ||
        { echo "$side failed: $cmd" >&2; rm -f "$timing"; return 1; }
      [ "$i" = 0 ] && continue  # the warm-up pair
      read -r wall user sys mem <"$timing"
      if [ $side = a ]; then
        wall_a+=("$wall"); cpu_a+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"); mem_a+=("$mem")
      else
        wall_b+=("$wall"); cpu_b+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"); mem_b+=("$mem")
        ratios+=("$(awk -v a="${wall_a[-1]}" -v b="$wall" 'BEGIN { printf "%.4f", (b > 0) ? a / b : 0 }')")
      fi
    done
  done
  rm -f "$timing"
  printf '%-12s wall %8.2f s  cpu %8.2f s  peak %6.0f MB  (medians of %d)\n' \
    "$label_a" "$(median "${wall_a[@]}")" "$(median "${cpu_a[@]}")" \
    "$(awk -v k="$(median "${mem_a[@]}")" 'BEGIN { print k / 1024 }')" "$runs"
  printf '%-12s wall %8.2f s  cpu %8.2f s  peak %6.0f MB  (medians of %d)\n' \
    "$label_b" "$(median "${wall_b[@]}")" "$(median "${cpu_b[@]}")" \
    "$(awk -v k="$(median "${mem_b[@]}")" 'BEGIN { print k / 1024 }')" "$runs"
  printf 'wall ratio %s / %s: %s (median of %d pairs; min %s, max %s)\n' "$label_a" "$label_b" \
    "$(median "${ratios[@]}")" "$runs" "$(printf '%s\n' "${ratios[@]}" | sort -g | head -1)" \
    "$(printf '%s\n' "${ratios[@]}" | sort -g | tail -1)"
}
