#!/usr/bin/env bash
# A long headless run of the game on the sample data under random key presses (seeded, fixed
# 25 ms step) through every scene there is, printing resident memory once a minute: it should
# stay flat once the caches are warm. The game runs inside qarn-soak (tools/soak/main.cpp).
#   tools/soak.sh MINUTES      figures once a minute: minute, RSS in KiB, frames, restarts
#   tools/soak.sh --frames N   N frames, then the exit code; CI's short form, which in the
#                              sanitizer build also fails on any sanitizer report
# Environment: BUILD_DIR (default build), SOAK_SEED (default 1).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build=$(realpath "${BUILD_DIR:-build}")
seed=${SOAK_SEED:-1}
case "${1:-}" in
  ""|-h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
[ -x "$build/tools/qarn-soak" ] || { echo "no $build/tools/qarn-soak: build first" >&2; exit 2; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
run() { "$build/tools/qarn-soak" "$build/sample-data" "$@" "$seed"; }
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run() { xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/qarn-soak" "$build/sample-data" "$@" "$seed"; }
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
if [ "$1" = --frames ]; then
  run --frames "${2:?frames}" 2> "$log" || status=$?
else
  # The game's own diagnostics go to the log; the figures come as they are made.
  run "$1" 2> "$log" || status=$?
fi
if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$log"; then
  grep -E -A30 "AddressSanitizer|LeakSanitizer|runtime error:" "$log" | head -80
  echo "soak: a sanitizer report" >&2
  exit 1
fi
grep "^soak:" "$log" || true
exit "$status"
