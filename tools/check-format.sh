#!/usr/bin/env bash
# Checks that C++ files follow .clang-format; prints the files that do not and exits 1.
#   tools/check-format.sh              every tracked .cpp/.h file
#   tools/check-format.sh FILE...      just these (e.g. the files a change touches)
#   tools/check-format.sh --changed REF   the .cpp/.h files changed since REF
# Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --changed ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=ACMR "${2:?--changed needs a git revision}" -- '*.cpp' '*.h')
elif [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
[ ${#files[@]} -eq 0 ] && exit 0
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "not formatted (run clang-format -i on them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
