#!/bin/bash
# Cases for check-journeys.sh on a made-up folder: a registry of three scenes, an in-process
# program of two tests (a stand-in script that lists them) and one key-file journey.
# Usage: check-journeys-test.sh CHECK-JOURNEYS
set -u
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export DISPLAY=${DISPLAY:-:stand-in}
failures=0

cat >"$dir/registry.cpp" <<'X'
  manager->Register("TITLE", new TitleScene());
  manager->Register("TOWN", new TownScene());
  manager->Register("DUNGEON", new DungeonScene());
X
cat >"$dir/list-tests" <<'X'
#!/bin/bash
printf 'WalkTest.\n  IntoTheTown\n  DISABLED_NotRun\nGallery/ShowTest.\n  Plays/hit  # GetParam() = hit\n'
X
chmod +x "$dir/list-tests"
mkdir -p "$dir/out/traces" "$dir/out/road-headless"

# expect CODE TEXT CHECK ALLOWED: the check exits with CODE and prints TEXT (a fixed string).
expect() {
  local code=$1 text=$2 output rc
  output=$(bash "$check" "$3" "$dir/registry.cpp" "$4" "$dir/list-tests" "$dir/out" road 2>&1)
  rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAIL: $3 gave $rc, wanted $code with \"$text\"; it printed:"
    echo "$output"
    failures=$((failures + 1))
  fi
}
: >"$dir/none.txt"

printf 'scene TITLE\nscene TOWN\n' >"$dir/out/traces/WalkTest.IntoTheTown.trace"
printf 'scene TITLE\n' >"$dir/out/road-headless/journey.trace"
# A journey without a trace fails both checks and is named; a disabled test needs none.
expect 1 "Gallery/ShowTest.Plays/hit ($dir/out/traces/Gallery_ShowTest.Plays_hit.trace)" scenes "$dir/none.txt"
expect 1 "journeys without a trace" names "$dir/none.txt"

printf 'scene TITLE\nmissing picture 勝利！.png\nmissing sound 決定\n' >"$dir/out/traces/Gallery_ShowTest.Plays_hit.trace"
expect 1 "scene DUNGEON is reached by no journey" scenes "$dir/none.txt"
printf 'scene DUNGEON\nmissing sound 決定\n' >>"$dir/out/road-headless/journey.trace"
expect 0 "scene DUNGEON: entered by 1 of the journeys, first play.road.headless" scenes "$dir/none.txt"

# Each miss is named with every journey that had it; an allowed one is not.
expect 1 "sound 決定 is not found, looked up by: Gallery/ShowTest.Plays/hit play.road.headless" names "$dir/none.txt"
printf '# comment\nsound 決定 # a reason\n' >"$dir/allowed.txt"
expect 1 "picture 勝利！.png is not found, looked up by: Gallery/ShowTest.Plays/hit" names "$dir/allowed.txt"
printf 'sound 決定 # a reason\npicture 勝利！.png # another\n' >"$dir/allowed.txt"
expect 0 "every name the 3 journeys looked up was found or is allowed" names "$dir/allowed.txt"
printf 'sound 決定 # a reason\njourney Gallery/ShowTest.Plays/hit # runs without data\n' >"$dir/allowed.txt"
expect 0 "was found or is allowed" names "$dir/allowed.txt"
# An entry without its reason is refused.
printf 'sound 決定\n' >"$dir/allowed.txt"
expect 1 "allowed.txt:1: expected \"KIND NAME # reason\"" names "$dir/allowed.txt"
printf 'sound 決定 #   \n' >"$dir/allowed.txt"
expect 1 "allowed.txt:1: expected" names "$dir/allowed.txt"

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
