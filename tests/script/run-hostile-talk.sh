#!/bin/bash
# The guide's talk of the sample town replaced by a hostile loose talk.lua beside the archives
# (tests/script/fixtures/hostile-talk.lua), played through the game binary headless with the
# talk journey's keys (tests/play/talk.keys). Passes when the run reaches its last frame and
# exits with 0, stderr names the script with the cause and refuses the names outside, and no
# file of the folder outside was opened (counted by qarn-open-watch).
# Usage: run-hostile-talk.sh QARN OPEN-WATCH SAMPLE-DATA KEYS FIXTURE OUT FRAMES
# Needs a display (run under xvfb-run); without one the test is skipped (77).
set -u
qarn=$1 watch=$2 sample=$3 keys=$4 fixture=$5 out=$6 frames=$7
if [ -z "${DISPLAY:-}" ]; then
  echo "no display"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out/data" "$out/outside" "$out/save"
find "$sample" -maxdepth 1 -type f -exec cp {} "$out/data/" \; || exit 1
for f in secret.wav secret.ogg secret.png; do echo "outside the data folder" >"$out/outside/$f"; done
sed "s|@OUTSIDE@|$out/outside|g" "$fixture" >"$out/data/talk.lua" || exit 1

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$watch" "$out/outside" "$qarn" --data "$out/data" \
  --save-dir "$out/save" --fixed-step --frames "$frames" --seed 3 --keys "$keys" \
  --screenshot "$frames:$out/last.png" >"$out/stdout.txt" 2>"$out/stderr.txt"
rc=$?
failed=0
fail() {
  echo "$1"
  failed=1
}
[ "$rc" -eq 0 ] || fail "qarn exited with $rc"
[ "$(head -c 8 "$out/last.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "the run did not reach its last frame ($frames)"
grep -q "talk.lua:10: script ran past its budget" "$out/stderr.txt" || fail "stderr does not name the script"
for name in "$out/outside/secret.wav" "../outside/secret.wav" "$out/outside/secret.ogg" \
  "$out/outside/secret.png" "../outside/secret.png"; do
  grep -qF "data name refused (it would leave the data folder): $name" "$out/stderr.txt" || fail "not refused: $name"
done
grep -q "^opened 0: " "$out/stdout.txt" || fail "files outside were opened: $(grep '^opened' "$out/stdout.txt")"
if [ "$failed" -ne 0 ]; then
  echo "--- stderr:"
  cat "$out/stderr.txt"
fi
exit $failed
