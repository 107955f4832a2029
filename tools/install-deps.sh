#!/usr/bin/env bash
# Installs the Debian packages the build needs; packages already present are left alone.
# --fuzz adds what the fuzz preset needs: clang 19 and its runtime libraries (libFuzzer and the sanitizers).
set -euo pipefail
packages=(cmake g++ make pkgconf clang-format libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libpugixml-dev libexpat1-dev python3)
for argument in "$@"; do
  case "$argument" in
    --fuzz) packages+=(clang-19 libclang-rt-19-dev) ;;
    *) echo "usage: $0 [--fuzz]" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
