#!/usr/bin/env bash
# Set-up for a fresh Debian machine.
#   tools/setup.sh deps    install the Debian packages the build needs (apt-get)
#   tools/setup.sh build   deps, configure and build
#   tools/setup.sh test    deps, build, run the whole test suite
#   tools/setup.sh run [OPTION...]
#                          deps, build, start the game on the sample data; further
#                          options go to the game (tools/setup.sh run --seed 3)
# Environment: BUILD_DIR (default build), QARN_SANITIZE=1 for the sanitizer build,
# QARN_SKIP_DEPS=1 to skip apt-get.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build=${BUILD_DIR:-build}

deps() {
  [ "${QARN_SKIP_DEPS:-0}" = 1 ] && return 0
  mapfile -t pkgs < <(grep -v '^\s*#' tools/packages.txt | sed '/^\s*$/d')
  missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  deps
  sanitize=OFF
  [ "${QARN_SANITIZE:-0}" = 1 ] && sanitize=ON
  cmake -S . -B "$build" -G Ninja -DQARN_SANITIZE=$sanitize
  cmake --build "$build" --parallel
}

case "${1:-}" in
  deps) deps ;;
  build) build ;;
  test)
    build
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    repeat=()
    if [ "${QARN_SANITIZE:-0}" = 1 ]; then
      # The leak checker stops every thread at exit; under a loaded machine its tracer
      # crashes now and then on the software renderer's worker and shader-cache threads
      # ("Tracer caught signal 11"), failing a test that passed. Render on the calling
      # thread and leave the shader cache off, so those threads never exist.
      export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
      export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
      # Even then the tracer crashes now and then in whole-game runs on a busy machine (its
      # own fault, before any leak is looked at): a test that fails is run again. A real
      # sanitizer report comes back on every run and still fails the suite. On a loaded
      # machine it struck one whole-game run twice in a row, so such a test gets three runs.
      repeat=(--repeat until-pass:3)
    fi
    if command -v xvfb-run >/dev/null && [ -z "${DISPLAY:-}" ]; then
      xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "${repeat[@]}"
    else
      ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "${repeat[@]}"
    fi
    ;;
  run)
    shift
    # Without a display the game would run unseen and never end: say so before building.
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      cat >&2 <<EOF
tools/setup.sh run: the game needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set).
To run it headless, build (tools/setup.sh build), then end the run by a frame count:
  SDL_AUDIODRIVER=dummy xvfb-run -a $build/qarn --data $build/sample-data --fixed-step --frames 100 --screenshot 50:shot.png
EOF
      exit 2
    fi
    build
    exec "$here/$build/qarn" --data "$here/$build/sample-data" "$@"
    ;;
  *)
    echo "usage: tools/setup.sh deps|build|test|run [GAME OPTION...]" >&2
    exit 2
    ;;
esac
