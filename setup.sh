#!/usr/bin/env bash
# Installs the Debian packages Tessaro needs.
#   ./setup.sh         what building and running the programs need
#   ./setup.sh tests   also what the tests, the package checks and the benchmarks need
# Idempotent: quiet and quick when everything is present. Uses sudo only when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev libgl-dev
  libjpeg62-turbo-dev libheif-dev qt6-image-formats-plugins libvips-dev
  fonts-dejavu-core
  ffmpeg
)
case "${1:-}" in
  "") ;;
  tests)
    packages+=(
      clang
      libjpeg-turbo-progs
      libgtest-dev libgmock-dev libbenchmark-dev
      poppler-utils
      xvfb xauth x11-utils xdotool openbox
      metapixel time
      chromium
      dpkg-dev desktop-file-utils appstream lintian
    )
    ;;
  *) echo "usage: ./setup.sh [tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
