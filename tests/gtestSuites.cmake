# CTest runs each test program once per test suite, not once per test: a
# sanitized test program's start and exit (loading, the leak check) cost
# more than most of its tests. A suite of more than `tests_per_run` tests
# is split into runs of about that many tests by googletest's sharding,
# so that the longest run stays short and the cores stay busy to the end.
# The output of a failed run names each failed test and why, as googletest
# prints it.
#
# Included by the test tree's CTest file on each ctest run: the program is
# asked for its tests (--gtest_list_tests) only when it is newer than the
# list made from it.
#
# Variables: program, list_file, environment (the runs' ENVIRONMENT),
# tests_per_run. Each run is labelled with the program's name
# (ctest -L test_core).

function(rw_write_suites program list_file tests_per_run)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_error RESULT_VARIABLE result)
  get_filename_component(name "${program}" NAME)
  if(NOT result EQUAL 0)
    # The listing failing is a failing test, with the program's own output.
    file(WRITE "${list_file}"
         "add_test([=[${name}.listing]=] [==[${program}]==] --gtest_list_tests)\n")
    return()
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    # Parameterized tests end with a comment: "  Name/0  # GetParam() = 3".
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^[^ ]")
      string(REGEX REPLACE "\\.$" "" suite "${line}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(NOT suite STREQUAL "" AND NOT suite MATCHES "^(.*/)?DISABLED_")
      string(STRIP "${line}" test)
      if(NOT test MATCHES "^DISABLED_")
        math(EXPR count_${suite} "${count_${suite}} + 1")
      endif()
    endif()
  endforeach()
  # Suites of fewer tests share a run, up to `tests_per_run` tests in all:
  # most suites hold a few short tests, and a run's start and exit under the
  # sanitizers cost as much as such a suite itself. A shared run is named
  # after its suites ("Paths+Singleton+LowerAscii"), so that ctest -R finds
  # each by name still, and a failure names the failed tests as ever.
  set(text "")
  set(group "")
  set(group_count 0)
  macro(rw_flush_group)
    if(NOT group STREQUAL "")
      string(REPLACE ";" "+" test "${group}")
      list(TRANSFORM group APPEND ".*" OUTPUT_VARIABLE patterns)
      string(REPLACE ";" ":" filter "${patterns}")
      math(EXPR timeout "600 * ${group_count}")
      string(APPEND text "add_test([=[${test}]=] [==[${program}]==] [=[--gtest_filter=${filter}]=])\n"
                         "set_tests_properties([=[${test}]=] PROPERTIES COST ${group_count} TIMEOUT ${timeout} LABELS ${name} ENVIRONMENT \"\${rw_suite_environment}\")\n")
      set(group "")
      set(group_count 0)
    endif()
  endmacro()
  foreach(suite IN LISTS suites)
    set(count ${count_${suite}})
    if(count EQUAL 0)
      continue()
    endif()
    # A value-parameterized suite (Instance/Suite) is often a few long
    # plays: one run each, so that they share the cores.
    set(per_run ${tests_per_run})
    if(suite MATCHES "/")
      set(per_run 1)
    endif()
    math(EXPR runs "(${count} + ${per_run} - 1) / ${per_run}")
    # Each test of a run has the time a test alone had (ctest --timeout 600).
    math(EXPR timeout "600 * ((${count} + ${runs} - 1) / ${runs})")
    # Without the times of an earlier run CTest starts the costliest tests
    # first: the runs of most tests, and before them the suites that play
    # whole levels, each a few minutes of one core, so that a fresh run on
    # two cores does not end with one of them alone.
    math(EXPR cost "${count} / ${runs}")
    set(long OFF)
    if(suite MATCHES "^(.*/PlayThrough|LevelExit|HarbourTrade|TutorialPlay|StrategicMap)$")
      set(cost 1000)
      set(long ON)
      # A whole level played under the sanitizers on a loaded machine can
      # pass the ten minutes a test has; the time limit is there to end a
      # hang, not to measure.
      math(EXPR timeout "3 * ${timeout}")
    endif()
    if(runs EQUAL 1 AND NOT long AND per_run GREATER 1)
      math(EXPR together "${group_count} + ${count}")
      if(together GREATER tests_per_run)
        rw_flush_group()
      endif()
      list(APPEND group "${suite}")
      math(EXPR group_count "${group_count} + ${count}")
    elseif(runs EQUAL 1)
      string(APPEND text "add_test([=[${suite}]=] [==[${program}]==] [=[--gtest_filter=${suite}.*]=])\n"
                         "set_tests_properties([=[${suite}]=] PROPERTIES COST ${cost} TIMEOUT ${timeout} LABELS ${name} ENVIRONMENT \"\${rw_suite_environment}\")\n")
    else()
      math(EXPR last "${runs} - 1")
      foreach(index RANGE ${last})
        math(EXPR shown "${index} + 1")
        set(test "${suite}:${shown}of${runs}")
        string(APPEND text
          "add_test([=[${test}]=] [==[${program}]==] [=[--gtest_filter=${suite}.*]=])\n"
          "set_tests_properties([=[${test}]=] PROPERTIES COST ${cost} TIMEOUT ${timeout} LABELS ${name} ENVIRONMENT "
          "\"\${rw_suite_environment};GTEST_TOTAL_SHARDS=${runs};GTEST_SHARD_INDEX=${index}\")\n")
      endforeach()
    endif()
  endforeach()
  rw_flush_group()
  file(WRITE "${list_file}" "${text}")
endfunction()

if(NOT EXISTS "${program}")
  get_filename_component(name "${program}" NAME)
  add_test("${name}_NOT_BUILT" "${name}_NOT_BUILT")
  return()
endif()
set(rw_suite_environment "${environment}")
if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list_file}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${list_file}")
  rw_write_suites("${program}" "${list_file}" "${tests_per_run}")
endif()
include("${list_file}")
