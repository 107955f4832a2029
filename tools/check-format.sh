#!/usr/bin/env bash
# Fails, naming the files, when a C or C++ file of the tree is not as clang-format (.clang-format) writes it.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z --cached --others --exclude-standard -- '*.c' '*.h' '*.cpp'; }
else
  list() { find . -path ./build -prune -o -type f \( -name '*.c' -o -name '*.h' -o -name '*.cpp' \) -print0; }
fi
# clang-format names each file it would change in an "error: code should be clang-formatted" line.
report=$(list | xargs -0 -n 64 -P 4 clang-format --dry-run --Werror 2>&1 >/dev/null |
           sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u) || true
if [ -n "$report" ]; then
  printf 'not formatted (run clang-format -i on these):\n%s\n' "$report" >&2
  exit 1
fi
echo "$(list | tr -cd '\0' | wc -c) files formatted"
