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
  # Our own headers only in quotes: in angle brackets or through a macro
  # the check could not follow them.
  'game/units/ship.cpp|#include <game/screen/tacticMap.h>|fail'
  'game/level/a.cpp|#include <engine/core/log.h>|fail'
  'game/buildings/a.cpp|#include <../screen/roadGesture.h>|fail'
  'tests/game/a.cpp|#include <tests/support/tempFolder.h>|fail'
  'fuzz/a.cpp|#include <game/level/level.h>|fail'
  'game/units/ship.cpp|#include SCREEN_HEADER|fail'
  'engine/media/a.cpp|#include FT_FREETYPE_H|fail'
  'tests/units/a.cpp|  #  include RW_HEADER(man)|fail'
  'engine/platform/a.cpp|#include FT_FREETYPE_H|pass'
  'game/units/a.cpp|#include <vector>|pass'
  'tests/game/a.cpp|#include <gtest/gtest.h>|pass'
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
printf '%s\n' 'add_library(rw_tips STATIC a.cpp)' '# target_link_libraries(rw_tips PUBLIC rw_shell)' \
  'target_link_libraries(rw_tips' '  PUBLIC rw_widgets' '  PRIVATE SomePackage::Lib)' >"$tree/game/tips/CMakeLists.txt"
run_case game/tips/a.cpp '#include "engine/core/log.h"' pass ""
run_case game/tips/b.cpp '#include "game/shell/game.h"' fail " (a link only in a comment)"

# The links and sources of the layers, each planted in a fresh tree: the
# CMake file to write (appended to, for one that exists), its lines, and
# the file the check must name, or "pass".
cmake_cases=(
  # A link to an equal or higher rank, and the cycle it closes.
  'game/level/CMakeLists.txt|target_link_libraries(rw_level PUBLIC rw_buildings)|game/level/CMakeLists.txt'
  'game/level/graph/CMakeLists.txt|target_link_libraries(rw_levelgraph PUBLIC rw_gamecommon)|game/level/graph/CMakeLists.txt'
  'game/widgets/CMakeLists.txt|target_link_libraries(rw_widgets PUBLIC rw_screen)|game/widgets/CMakeLists.txt'
  'engine/core/CMakeLists.txt|target_link_libraries(rw_core PUBLIC rw_core)|engine/core/CMakeLists.txt'
  # A link or source of a layer set outside its folder: the root's, the
  # tests', another layer's, a file the root includes.
  'CMakeLists.txt|target_link_libraries(rw_level PUBLIC rw_buildings)|CMakeLists.txt'
  'CMakeLists.txt|target_link_libraries(rw_buildings PUBLIC rw_units)|CMakeLists.txt'
  'CMakeLists.txt|set_property(TARGET rw_level APPEND PROPERTY LINK_LIBRARIES rw_buildings)|CMakeLists.txt'
  'CMakeLists.txt|set_target_properties(rw_level PROPERTIES INTERFACE_LINK_LIBRARIES rw_buildings)|CMakeLists.txt'
  'CMakeLists.txt|set(layer rw_level)|target_link_libraries(${layer} PUBLIC rw_shell)|CMakeLists.txt'
  'CMakeLists.txt|link_libraries(rw_shell)|CMakeLists.txt'
  'tests/CMakeLists.txt|target_link_libraries(rw_screen PUBLIC rw_interface)|tests/CMakeLists.txt'
  'game/shell/CMakeLists.txt|target_link_libraries(rw_level PUBLIC rw_screen)|game/shell/CMakeLists.txt'
  'tools/dataSet.cmake|target_sources(rw_shell PRIVATE ${PROJECT_SOURCE_DIR}/tests/x.cpp)|tools/dataSet.cmake'
  'CMakeLists.txt|target_sources(rw_level PRIVATE game/buildings/bridge.cpp)|CMakeLists.txt'
  # Through a generator expression or a variable.
  'game/level/CMakeLists.txt|target_link_libraries(rw_level PUBLIC $<TARGET_NAME:rw_buildings>)|game/level/CMakeLists.txt'
  'game/level/CMakeLists.txt|target_link_libraries(rw_level PUBLIC $<$<CONFIG:Debug>:rw_core>)|game/level/CMakeLists.txt'
  'game/level/CMakeLists.txt|set(above rw_buildings)|target_link_libraries(rw_level PUBLIC ${above})|game/level/CMakeLists.txt'
  'game/level/CMakeLists.txt|set(me rw_level)|target_link_libraries(${me} PUBLIC rw_core)|game/level/CMakeLists.txt'
  # Sources of another layer, or outside the folder.
  'game/level/CMakeLists.txt|target_sources(rw_level PRIVATE ../buildings/bridge.cpp)|game/level/CMakeLists.txt'
  'game/level/CMakeLists.txt|target_sources(rw_level PRIVATE graph/pathSearch.cpp)|game/level/CMakeLists.txt'
  'game/level/CMakeLists.txt|target_sources(rw_level PRIVATE ${PROJECT_SOURCE_DIR}/game/shell/game.cpp)|game/level/CMakeLists.txt'
  'game/level/CMakeLists.txt|file(GLOB_RECURSE every *.cpp)|target_sources(rw_level PRIVATE ${every})|game/level/CMakeLists.txt'
  'game/units/CMakeLists.txt|add_library(rw_units2 STATIC ../tips/tipPanel.cpp)|game/units/CMakeLists.txt'
  # A layer folder with no rank.
  'game/extra/CMakeLists.txt|add_library(rw_extra STATIC a.cpp)|game/extra/CMakeLists.txt'
  # What passes: links down by name, the folder's own sources however written.
  'game/level/CMakeLists.txt|target_sources(rw_level PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/extra.cpp sub/b.cpp)|pass'
  'game/shell/CMakeLists.txt|target_link_libraries(rw_shell PRIVATE rw_core PkgConfig::SDL2 $<LINK_ONLY:m>)|game/shell/CMakeLists.txt'
  'game/shell/CMakeLists.txt|target_link_libraries(rw_shell PRIVATE rw_core PkgConfig::SDL2 Threads::Threads)|pass'
  'tests/CMakeLists.txt|add_executable(test_x a.cpp)|target_link_libraries(test_x PRIVATE rw_shell ${extra})|pass'
  'CMakeLists.txt|foreach(target IN LISTS rw_libraries)|set_target_properties(${target} PROPERTIES UNITY_BUILD ON)|endforeach()|pass'
)
for entry in "${cmake_cases[@]}"; do
  IFS='|' read -r -a fields <<<"$entry"
  file=${fields[0]}
  named=${fields[${#fields[@]} - 1]}
  fresh_tree
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "${fields[@]:1:${#fields[@]}-2}" >>"$tree/$file"
  output=$(check_layers "$tree" 2>&1)
  status=$?
  if [ "$named" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL: $file with '${fields[*]:1:${#fields[@]}-2}' was refused: $output"
    failures=$((failures + 1))
  elif [ "$named" != pass ] && { [ $status -ne 1 ] || ! grep -q "^$named\(:\| \)" <<<"$output"; }; then
    echo "FAIL: $file with '${fields[*]:1:${#fields[@]}-2}' was not refused at $named (status $status): $output"
    failures=$((failures + 1))
  fi
done
# The cycle is named as one, beside the rank it breaks.
fresh_tree
echo 'target_link_libraries(rw_level PUBLIC rw_buildings)' >>"$tree/game/level/CMakeLists.txt"
output=$(check_layers "$tree" 2>&1)
if ! grep -q "cycle: .*game/level -> .*game/buildings" <<<"$output"; then
  echo "FAIL: the level linking the buildings was not named as a cycle: $output"
  failures=$((failures + 1))
fi

if ! output=$(check_layers "$repository" 2>&1); then
  echo "FAIL: the repository breaks the layer order:"
  echo "$output"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "every case as expected"
[ $failures -eq 0 ]
