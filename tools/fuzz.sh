#!/usr/bin/env bash
# Coverage-guided fuzzing of one reader with clang's libFuzzer under AddressSanitizer and
# UBSan, in a build of its own (build-fuzz; the normal GCC build is untouched).
#   tools/fuzz.sh TARGET SECONDS [LIBFUZZER OPTION...]   fuzz TARGET (tests/fuzz/TARGET.cpp)
#   tools/fuzz.sh --build                                 only build every target
#   tools/fuzz.sh --minimise TARGET                       merge the corpus down to a minimal set
#                                                         and keep its smallest inputs in tests/fuzz/corpus
# The corpus grows in build-fuzz/corpus/TARGET, seeded from tests/fuzz/corpus/TARGET (with the
# dictionary tests/fuzz/TARGET.dict when there is one); crashing
# inputs land in build-fuzz/crashes/TARGET. A crash found belongs, after the fix, in
# tests/fuzz/regressions/TARGET/ (ctest replays it under the GCC sanitizer build).
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_RUNS (most executions, default unlimited),
# FUZZ_NO_BUILD=1 (runs side by side: build once with --build first).
# Needs clang-14 and libclang-rt-14-dev from the package archive (not part of CI's builds).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")

configure_and_build() {
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DQARN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQARN_TESTS=OFF -DQARN_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" --parallel "${FUZZ_JOBS:-4}" ${1:+--target "$1"}
}

case "${1:-}" in
  --build)
    configure_and_build
    exit 0
    ;;
  --minimise)
    target=${2:?target}
    configure_and_build "fuzz-$target"
    seed="$here/tests/fuzz/corpus/$target"
    grown="$build/corpus/$target"
    mkdir -p "$seed" "$grown"
    merged=$(mktemp -d)
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
    "$build/tests/fuzz/fuzz-$target" -merge=1 -rss_limit_mb=2048 -timeout=10 "$merged" "$seed" "$grown"
    # The replayed corpus stays small (FUZZ_CORPUS_KB, default 300): the smallest inputs of
    # the minimal set, as many as fit, since the small ones reach most of the features.
    budget=$(( ${FUZZ_CORPUS_KB:-300} * 1024 ))
    rm -f "$seed"/*
    total=0
    while read -r bytes file; do
      [ $((total + bytes)) -le "$budget" ] || break
      cp "$file" "$seed/"
      total=$((total + bytes))
    done < <(find "$merged" -type f -printf '%s %p\n' | sort -n)
    echo "kept $(ls "$seed" | wc -l) of $(ls "$merged" | wc -l) inputs, $total bytes"
    rm -rf "$merged"
    exit 0
    ;;
  ""|-h|--help)
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac

target=$1
seconds=${2:?seconds}
shift 2
[ -f "tests/fuzz/$target.cpp" ] || { echo "no fuzz target tests/fuzz/$target.cpp" >&2; exit 2; }
[ "${FUZZ_NO_BUILD:-0}" = 1 ] || configure_and_build "fuzz-$target"
mkdir -p "$build/corpus/$target" "$build/crashes/$target" "tests/fuzz/corpus/$target"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
# A target's dictionary of tokens (tests/fuzz/TARGET.dict) when it has one.
dict=()
[ -f "tests/fuzz/$target.dict" ] && dict=(-dict="$here/tests/fuzz/$target.dict")
exec "$build/tests/fuzz/fuzz-$target" -max_total_time="$seconds" ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} "${dict[@]}" \
  -rss_limit_mb=2048 -timeout=10 -max_len=262144 -print_final_stats=1 \
  -artifact_prefix="$build/crashes/$target/" "$@" "$build/corpus/$target" "$here/tests/fuzz/corpus/$target"
