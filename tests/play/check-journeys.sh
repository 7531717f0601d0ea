#!/bin/bash
# The whole-game checks over the journeys' traces (lines "scene NAME" and "missing KIND NAME",
# see app/JourneyTrace.h).
# Usage: check-journeys.sh scenes|names REGISTRY ALLOWED PLAYTESTS OUT KEY-JOURNEY...
#   scenes: every scene REGISTRY (app/main/SceneRegistry.cpp) registers is entered by at least one
#           journey; fails naming each one no journey enters.
#   names:  no journey looked up a name and did not find it, unless ALLOWED lists it; fails
#           naming each such name with the journeys that looked it up. ALLOWED holds one
#           "KIND NAME # reason" per line ('#' at the start: a comment), or "journey JOURNEY
#           # reason" for a journey whose every miss is its own set-up (a run without data);
#           an entry without a reason is an error.
# The journeys: every test of the in-process play test program PLAYTESTS (its trace is
# OUT/traces/SUITE.TEST.trace) and each key-file journey NAME (OUT/NAME-headless/journey.trace).
# A missing trace fails both checks: the journey did not run, or ran without its trace.
# Needs a display like the journeys themselves; without one the check is skipped (77).
set -u
check=$1 registry=$2 allowed=$3 playtests=$4 out=$5
shift 5
if [ -z "${DISPLAY:-}" ]; then
  echo "no display"
  exit 77
fi

traces=()
missing=()
add() {
  if [ -f "$2" ]; then
    traces+=("$1=$2")
  else
    missing+=("$1 ($2)")
  fi
}
listing=$("$playtests" --gtest_list_tests) || {
  echo "cannot list the tests of $playtests"
  exit 1
}
suite=""
while IFS= read -r line; do
  if [[ $line != " "* ]]; then
    suite=${line%%.*}
    continue
  fi
  test=${line#  }
  test=${test%%#*}
  test=${test%% *}
  [[ $suite == DISABLED_* || $test == DISABLED_* ]] && continue
  name="$suite.$test"
  add "$name" "$out/traces/${name//\//_}.trace"
done <<<"$listing"
for journey in "$@"; do
  add "play.$journey.headless" "$out/$journey-headless/journey.trace"
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "journeys without a trace (not run, or run without --trace):"
  printf '  %s\n' "${missing[@]}"
  exit 1
fi

failed=0
case $check in
  scenes)
    mapfile -t registered < <(grep -o 'Register("[^"]*"' "$registry" | sed 's/Register("//; s/"$//' | sort -u)
    if [ ${#registered[@]} -eq 0 ]; then
      echo "no scene registered in $registry"
      exit 1
    fi
    for scene in "${registered[@]}"; do
      reached=()
      for t in "${traces[@]}"; do
        grep -qxF "scene $scene" "${t#*=}" && reached+=("${t%%=*}")
      done
      if [ ${#reached[@]} -eq 0 ]; then
        echo "scene $scene is reached by no journey"
        failed=1
      else
        echo "scene $scene: entered by ${#reached[@]} of the journeys, first ${reached[0]}"
      fi
    done
    ;;
  names)
    declare -A allow=()
    number=0
    while IFS= read -r line; do
      number=$((number + 1))
      [[ -z ${line// /} || $line == "#"* ]] && continue
      entry=${line%% # *}
      reason=${line#* # }
      if [[ $entry == "$line" || -z ${reason// /} ]]; then
        echo "$allowed:$number: expected \"KIND NAME # reason\""
        exit 1
      fi
      entry=${entry%"${entry##*[! ]}"}  # trailing blanks
      allow["missing $entry"]=1
    done <"$allowed"
    declare -A who=()
    for t in "${traces[@]}"; do
      [[ -n ${allow["missing journey ${t%%=*}"]:-} ]] && continue
      while IFS= read -r line; do
        [[ $line == "missing "* ]] || continue
        [[ -n ${allow["$line"]:-} ]] && continue
        who["$line"]+=" ${t%%=*}"
      done <"${t#*=}"
    done
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      echo "${line#missing } is not found, looked up by:${who[$line]}"
      failed=1
    done < <(printf '%s\n' "${!who[@]}" | LC_ALL=C sort)
    [ $failed -eq 0 ] && echo "every name the ${#traces[@]} journeys looked up was found or is allowed"
    ;;
  *)
    echo "unknown check $check (scenes or names)"
    exit 2
    ;;
esac
exit $failed
