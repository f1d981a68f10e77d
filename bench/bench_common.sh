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
