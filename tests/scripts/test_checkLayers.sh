#!/usr/bin/env bash
# The layer check passes on the repository and, for each case of the table,
# on a tree of the repository's CMakeLists.txt files (which give the layers
# and their links) and one source file with one include: it must refuse
# every include against the order (naming the file and line) and let the
# others pass, so that neither a check that refuses everything nor one that
# refuses nothing gets through. A planted missing link must fail too: the
# order is read from the CMake files, not from a copy of it.
set -uo pipefail
check=${1:?usage: test_checkLayers.sh <check-layers> [repository]}
repository=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# The check is a Python script; a version manager's "python3" may be a shim
# that costs a second or more to start, so the interpreter that shim picks
# is found once and runs the check directly, as the shim would run it.
python=$(python3 -c 'import sys; print(sys.executable)')
check_layers() { "$python" "$check" "$@"; }

# file | its include line | expected: pass or fail
cases=(
  'engine/media/a.cpp|#include "engine/core/log.h"|pass'
  'engine/core/a.cpp|#include "engine/media/renderDevice.h"|fail'
  'engine/core/a.h|#include "engine/ui/view.h"|fail'
  'engine/platform/a.cpp|#include "engine/core/log.h"|fail'
  'engine/ui/a.cpp|#include "../core/log.h"|pass'
  'engine/core/a.cpp|#include "../ui/view.h"|fail'
  'engine/core/a.cpp|  # include "engine/media/mesh.h"|fail'
  'engine/core/a.cpp|// #include "engine/media/mesh.h"|pass'
  'engine/ui/a.cpp|#include "game/level/levelScreen.h"|fail'
  'engine/media/a.cpp|#include "tests/support/tempFolder.h"|fail'
  'engine/platform/a.cpp|#include <SDL.h>|pass'
  'engine/platform/a.cpp|#include <AL/al.h>|pass'
  'engine/media/a.cpp|#include <SDL.h>|fail'
  'engine/core/a.cpp|#include <SDL2/SDL_events.h>|fail'
  'engine/ui/a.cpp|#include <GL/gl.h>|fail'
  'engine/media/a.cpp|#include <AL/alc.h>|fail'
  'game/units/a.cpp|#include <EGL/egl.h>|fail'
  'tools/fontGen/a.cpp|#include <SDL.h>|fail'
  'game/common/a.h|#include "engine/ui/view.h"|pass'
  'game/common/a.h|#include "game/level/levelScreen.h"|fail'
  'game/level/graph/a.cpp|#include "engine/core/arch.h"|pass'
  'game/level/graph/a.cpp|#include "engine/media/renderDevice.h"|fail'
  'game/level/graph/a.cpp|#include "game/level/levelScreen.h"|fail'
  'game/level/graph/a.cpp|#include "game/common/point.h"|fail'
  'game/level/a.cpp|#include "game/level/graph/path.h"|pass'
  'game/level/a.cpp|#include "game/common/point.h"|pass'
  'game/level/a.cpp|#include "game/widgets/priceList.h"|fail'
  'game/level/a.cpp|#include "game/screen/tacticMap.h"|fail'
  'game/level/a.cpp|#include "../screen/roadGesture.h"|fail'
  'game/level/graph/a.cpp|#include "game/screen/tacticMap.h"|fail'
  'game/screen/a.cpp|#include "game/level/level.h"|pass'
  'game/screen/a.cpp|#include "game/widgets/priceList.h"|fail'
  'game/widgets/a.cpp|#include "game/screen/tacticMap.h"|fail'
  'game/tips/a.cpp|#include "game/screen/tacticMap.h"|fail'
  'game/units/a.cpp|#include "game/screen/tacticMap.h"|fail'
  'game/units/a.cpp|#include "game/screen/roadGesture.h"|fail'
  'game/buildings/a.h|#include "game/screen/tacticMap.h"|fail'
  'game/buildings/a.cpp|#include "../screen/roadGesture.h"|fail'
  'game/buildings/a.cpp|#include "game/level/roadGestureSeam.h"|pass'
  'game/interface/a.cpp|#include "game/screen/tacticMap.h"|pass'
  'game/widgets/a.cpp|#include "game/level/levelScreen.h"|pass'
  'game/tips/a.cpp|#include "game/units/man.h"|fail'
  'game/units/a.cpp|#include "game/tips/tips.h"|pass'
  'game/buildings/a.cpp|#include "game/interface/controlPanel.h"|fail'
  'game/interface/a.cpp|#include "game/buildings/market.h"|pass'
  'game/shell/a.cpp|#include "game/interface/controlPanel.h"|pass'
  'game/shell/a.cpp|#include "engine/platform/window.h"|pass'
  'game/unknown/a.cpp|#include "engine/core/log.h"|fail'
  'tests/support/a.h|#include "tests/support/engineStack.h"|pass'
  'tests/support/a.h|#include "game/screen/tacticMap.h"|pass'
  'tests/support/a.h|#include "tests/game/gameTestSupport.h"|fail'
  'tests/support/a.cpp|#include "tests/media/test_renderFixture.h"|fail'
  'tests/support/a.cpp|#include "../media/test_soundFixtures.h"|fail'
  'tests/game/a.cpp|#include "tests/media/test_renderFixture.h"|pass'
)

# A tree holding the repository's CMake files of the layered folders only,
# gathered once and copied afresh for each case.
mkdir -p "$work/pristine"
(cd "$repository" && find engine game -name CMakeLists.txt -exec cp --parents -t "$work/pristine" {} +)
fresh_tree() {
  rm -rf "$work/tree"
  cp -R "$work/pristine" "$work/tree"
}

run_case() {
  local file=$1 line=$2 expected=$3 what=$4
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$line" >"$tree/$file"
  output=$(check_layers "$tree" 2>&1)
  status=$?
  if [ "$expected" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL: $file with '$line'$what was refused: $output"
    failures=$((failures + 1))
  elif [ "$expected" = fail ] && { [ $status -ne 1 ] || ! grep -q "^$file:" <<<"$output"; }; then
    echo "FAIL: $file with '$line'$what was not refused by name (status $status): $output"
    failures=$((failures + 1))
  fi
}

tree="$work/tree"
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  fresh_tree
  run_case "$file" "$line" "$expected" ""
done

# The shell uses the level's interface (a case of the table passes it); with
# the link taken out of the shell's CMake file, the same include fails.
fresh_tree
sed -i 's/\brw_interface\b//g' "$tree/game/shell/CMakeLists.txt"
run_case game/shell/a.cpp '#include "game/interface/controlPanel.h"' fail " (the shell not linking the interface)"
# The level's objects may not hold the screen even through a link: with the
# screen linked again from the widgets (and so from every object above
# them) the check names each library's CMake file, and an include of it
# from the units is not let through either.
fresh_tree
sed -i 's/\brw_level\b/rw_screen/' "$tree/game/widgets/CMakeLists.txt"
mkdir -p "$tree/game/units"
printf '%s\n' '#include "game/screen/tacticMap.h"' >"$tree/game/units/a.cpp"
output=$(check_layers "$tree" 2>&1)
status=$?
for named in game/widgets/CMakeLists.txt game/tips/CMakeLists.txt game/units/CMakeLists.txt \
  game/buildings/CMakeLists.txt; do
  if [ $status -ne 1 ] || ! grep -q "^$named: links game/screen" <<<"$output"; then
    echo "FAIL: the screen linked from the widgets was not refused at $named (status $status): $output"
    failures=$((failures + 1))
  fi
done
if grep -q "^game/interface/CMakeLists.txt:" <<<"$output"; then
  echo "FAIL: the interface, which holds the screen, was refused: $output"
  failures=$((failures + 1))
fi
# A link spread over lines and past a comment still counts.
fresh_tree
mkdir -p "$tree/game/extra"
printf '%s\n' 'add_library(rw_extra STATIC a.cpp)' '# target_link_libraries(rw_extra PUBLIC rw_shell)' \
  'target_link_libraries(rw_extra' '  PUBLIC rw_core' '  PRIVATE SomePackage::Lib)' >"$tree/game/extra/CMakeLists.txt"
run_case game/extra/a.cpp '#include "engine/core/log.h"' pass ""
run_case game/extra/b.cpp '#include "game/shell/game.h"' fail " (a link only in a comment)"

if ! output=$(check_layers "$repository" 2>&1); then
  echo "FAIL: the repository breaks the layer order:"
  echo "$output"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "every case as expected"
[ $failures -eq 0 ]
