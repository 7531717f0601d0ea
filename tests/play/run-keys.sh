#!/bin/bash
# Runs the built game headless with a key file and checks that it exits with 0 and writes every
# screenshot as a PNG file. Usage: run-keys.sh QARN DATA KEYS OUT FRAMES FRAME:NAME...
# The seed is QARN_SEED (3 when unset); QARN_SAVE names a prepared save file that the run
# starts with as its qarn.sav. QARN_ARGS holds more options (split at blanks, as
# --counters FRAME:KEY=VALUE,...).
# The run's journey trace goes to OUT/journey.trace (--trace) for the whole-game checks.
# The screenshots stay in OUT to be looked at. Needs a display (run the tests under
# xvfb-run); without one the test is skipped (77).
set -u
qarn=$1 data=$2 keys=$3 out=$4 frames=$5
shift 5
if [ -z "${DISPLAY:-}" ]; then
  echo "no display"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out/save"
if [ -n "${QARN_SAVE:-}" ]; then
  mkdir -p "$out/save/Quorvantis/qarn/save"
  cp "$QARN_SAVE" "$out/save/Quorvantis/qarn/save/qarn.sav" || exit 1
fi
args=(--trace "$out/journey.trace")
read -r -a extra <<<"${QARN_ARGS:-}"
args+=("${extra[@]}")
files=()
for shot in "$@"; do
  files+=("$out/${shot#*:}.png")
  args+=(--screenshot "${shot%%:*}:$out/${shot#*:}.png")
done
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$qarn" --data "$data" --save-dir "$out/save" --fixed-step \
  --frames "$frames" --seed "${QARN_SEED:-3}" --keys "$keys" "${args[@]}"
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "qarn exited with $rc"
  exit 1
fi
failed=0
for f in "${files[@]}"; do
  if [ "$(head -c 8 "$f" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
    echo "no PNG screenshot: $f"
    failed=1
  fi
done
exit $failed
