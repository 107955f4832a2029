#!/usr/bin/env bash
# Installs the Debian packages the build needs; packages already present are left alone.
set -euo pipefail
packages=(cmake g++ make pkgconf clang-format libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libpugixml-dev libexpat1-dev python3)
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
