# Shared by the scripts: paths, the two build configurations, and the
# configure-and-build steps.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# configure <folder> [cmake options...]: once; later runs keep the folder's cache.
configure() {
  local dir=$1; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

# build <folder> [cmake options...]: configures once, then builds everything.
# Ninja is called directly: `cmake --build` only starts it, after reading the
# cache, which a start that finds everything built would pay for nothing
# (ninja reruns CMake itself when a CMake file changed).
build() {
  configure "$@"
  ninja -C "$1" -j "$jobs"
}

# build_targets <folder> <target>...: what those targets need, and no more.
build_targets() {
  local dir=$1; shift
  ninja -C "$dir" -j "$jobs" "$@"
}

# The play configuration: the program and its Data folder, in build/.
# Optimised, with line tables and function names only (-g1): a debugger
# still shows where the program is, and the objects are a fifth of the size
# with full debug information and compile in less time. A first build says
# how many steps it has; ninja then shows each finished step as [done/all].
play_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
build_game() {
  configure "$top/build" "${play_options[@]}"
  if [ -d "$top/build" ] && [ ! -e "$top/build/game/shell/roadwright" ]; then
    echo "Building the game and its data: $(ninja -C "$top/build" -t commands roadwright | wc -l) steps" \
      "(a first build takes about a minute and a half on 4 quiet cores)"
  fi
  build_targets "$top/build" roadwright
}

# The test configuration, in build-asan/: clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage, so that the tests,
# the fuzz targets' replays, the fuzzing runs and a short run of every
# benchmark program (scripts/bench-sanitized) share one build. Debug
# keeps the assertions; -O1, as the sanitizers advise, keeps their checks
# and stack traces while the long runs (the monkey's seeds, a frame drawn
# each tick) no longer spend most of their time in unoptimised containers.
# A compiler warning fails this build (and so CI); the play build only
# prints it, and CI checks it in a build of its own (build_game_checked).
build_sanitized() {
  CC=clang CXX=clang++ build "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_C_FLAGS_DEBUG=-g -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DROADWRIGHT_SANITIZE=ON -DROADWRIGHT_FUZZ=ON -DROADWRIGHT_BENCH=ON -DROADWRIGHT_WERROR=ON
}

# The play configuration as CI builds it, in build-play/: the program and
# its data, as build_game builds them with the compiler a player's build
# uses, but stopping at a compiler warning. The optimiser's own warnings
# (bounds, overlapping copies) come from this build alone, which the
# sanitized build, at -O1 and with clang, never sees. A folder of its own:
# build/ keeps warnings as warnings.
build_game_checked() {
  configure "$top/build-play" "${play_options[@]}" -DROADWRIGHT_WERROR=ON -DROADWRIGHT_TESTS=OFF -DROADWRIGHT_BENCH=OFF
  build_targets "$top/build-play" roadwright
}

# What the sanitizers need at run time (the build runs the data tools too).
sanitizer_environment() {
  # The leak check does not follow __tls_get_addr: with it, it also scans
  # the dynamic-TLS blocks it has seen, and after a library with TLS is
  # unloaded and loaded again (Mesa's EGL, when a test stops and restarts
  # the video) it reads a stale block and its tracer dies on SIGSEGV.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}
