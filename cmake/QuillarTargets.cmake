# Build conventions shared by every target of the project.

set(QUILLAR_WARNINGS -Wall -Wextra)

add_library(quillar_options INTERFACE)
target_compile_options(quillar_options INTERFACE ${QUILLAR_WARNINGS})
# __FILE__ (GoogleTest's failure messages, assert) names sources relative to
# the project's root: a unity build includes each source by its absolute path,
# and the same text in every clone lets a compiler cache serve any clone.
target_compile_options(quillar_options INTERFACE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(QUILLAR_SANITIZE)
  # The code under test is optimized a little, as the sanitizers advise; the
  # test programs' own sources (QUILLAR_TEST_PROGRAM) are not: they are most
  # of the build, their run time is spent in the libraries, and the compiler
  # takes about a third of the time on them without optimizing.
  target_compile_options(quillar_options INTERFACE
    $<IF:$<BOOL:$<TARGET_PROPERTY:QUILLAR_TEST_PROGRAM>>,-O0,-O1>
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillar_options INTERFACE -fsanitize=address,undefined)
endif()
# lld links the large sanitized programs several times faster than the
# system's default linker; it is used wherever it is installed.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUILLAR_HAVE_LLD)
if(QUILLAR_HAVE_LLD)
  target_link_options(quillar_options INTERFACE -fuse-ld=lld)
endif()
if(QUILLAR_FUZZ)
  # libFuzzer steers by the coverage of the code under test, so the libraries
  # are instrumented too; the fuzz targets themselves link libFuzzer.
  target_compile_options(quillar_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillar_options INTERFACE -fsanitize=address,undefined)
endif()

# quillar_add_library(NAME FOLDER...): a static library of every source in the
# given folders and their subfolders. Sources are globbed so that a new file
# needs no list edit.
function(quillar_add_library name)
  set(sources)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
    list(APPEND sources ${folder_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC quillar_options)
endfunction()

# Environment of every test: headless video and sound.
# llvmpipe draws on the calling thread (LP_NUM_THREADS=1): the same pixels,
# and faster where test programs run side by side on few cores.
# AddressSanitizer keeps the last 64 MB freed out of reuse (its default is
# 256 MB): a use after free is still caught for anything freed that recently,
# while the driver's large per-frame buffers no longer push every frame
# through fresh pages (a fifth to a third of a drawing test's time).
set(QUILLAR_ASAN_OPTIONS quarantine_size_mb=64)
set(QUILLAR_TEST_ENV
  SDL_VIDEODRIVER=offscreen
  ALSOFT_DRIVERS=null
  LP_NUM_THREADS=1
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# Seconds each test program takes whole, measured (eight cores, load about
# eight): the tests' COST, so that CTest starts the longest first and the
# cores end together. A program missing here comes last; only the order
# depends on it.
set(QUILLAR_WHOLE_RUN_SECONDS
  game_tankapp_tests=900
  game_app_tests=560
  game_journey_tests=450
  game_match3_tests=603
  showcase_tests=416
  game_hiddenobject_tests=351
  game_editors_tests=134
  engine_render_tests=94
  game_extras_tests=58
  game_widgets_tests=55
  engine_mm_tests=37
  engine_core_tests=30
  saver_tests=65
  fuzz_replay_tests=28
  game_popups_tests=25
  engine_app_tests=20
  game_tankscreen_tests=20
  game_match3fx_tests=14
  engine_gui_tests=13
  game_state_tests=12
  engine_scene_tests=10
  game_fish_tests=10
  engine_resources_tests=8
  game_decor_tests=8
  game_tank_tests=8
  game_sprites_tests=7
  engine_platform_tests=5
  game_store_tests=3)

function(quillar_whole_run_cost result name)
  set(cost 1)
  foreach(entry IN LISTS QUILLAR_WHOLE_RUN_SECONDS)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set(cost ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${result} ${cost} PARENT_SCOPE)
endfunction()

option(QUILLAR_TEST_CASES
  "Also register every test case as a CTest test of its own (label 'case')" OFF)

# quillar_add_tests(NAME FOLDER [GL] LIBS...): one test executable of every
# source in FOLDER and its subfolders. CTest runs it whole, all its cases in
# one process: the test "WholeRun.NAME" (label 'whole'). With
# QUILLAR_TEST_CASES, every case is also a CTest test "Suite.Case" of its own.
# GL marks executables that create a GL context: Mesa's driver leaks are
# unloaded before LeakSanitizer runs and cannot be suppressed by name, so leak
# detection is off there (memory errors are still caught).
function(quillar_add_tests name folder)
  cmake_parse_arguments(ARG "GL" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES QUILLAR_TEST_PROGRAM ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quillar_test_support GTest::gmock GTest::gtest_main)
  set(env ${QUILLAR_TEST_ENV} "QUILLAR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_GL)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0:${QUILLAR_ASAN_OPTIONS}")
  else()
    list(APPEND env "ASAN_OPTIONS=${QUILLAR_ASAN_OPTIONS}")
  endif()
  # The whole program in one process, in an empty folder it must leave empty.
  # COST (the seconds of its last measured run) lets CTest start the longest
  # programs first, so that the last to end is a short one.
  add_test(NAME WholeRun.${name}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/run-whole.sh $<TARGET_FILE:${name}>)
  quillar_whole_run_cost(cost ${name})
  set_tests_properties(WholeRun.${name} PROPERTIES
    ENVIRONMENT "${env}" TIMEOUT 2400 LABELS whole COST ${cost})
  if(QUILLAR_TEST_CASES)
    # A case may take minutes on a loaded machine (a fuzz corpus replayed
    # under the sanitizers); a hang still ends the run.
    # The variables must reach the tests as one list value, through three
    # list expansions on the way (the discover call, its include file, the
    # discovery script): each ';' goes as seven backslashes and a ';'.
    string(REPLACE ";" [[\\\\\\\;]] env "${env}")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 LABELS case)
  endif()
endfunction()
