# Build conventions shared by every target of the project.

set(QUILLAR_WARNINGS -Wall -Wextra)

add_library(quillar_options INTERFACE)
target_compile_options(quillar_options INTERFACE ${QUILLAR_WARNINGS})
if(QUILLAR_SANITIZE)
  target_compile_options(quillar_options INTERFACE
    -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(quillar_options INTERFACE -fsanitize=address,undefined)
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
set(QUILLAR_TEST_ENV
  SDL_VIDEODRIVER=offscreen
  ALSOFT_DRIVERS=null
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# quillar_add_tests(NAME FOLDER [GL] LIBS...): one test executable of every
# source in FOLDER and its subfolders; every test case becomes its own CTest
# test "Suite.Case".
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
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quillar_test_support GTest::gmock GTest::gtest_main)
  set(env ${QUILLAR_TEST_ENV} "QUILLAR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_GL)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  # The variables must reach the tests as one list value, through three list
  # expansions on the way (the discover call, its include file, the discovery
  # script): each ';' goes as seven backslashes and a ';'.
  string(REPLACE ";" [[\\\\\\\;]] env "${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
  # The whole program in one process, in an empty folder it must leave empty.
  add_test(NAME WholeRun.${name}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/run-whole.sh $<TARGET_FILE:${name}>)
  set(whole_env ${QUILLAR_TEST_ENV} "QUILLAR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_GL)
    list(APPEND whole_env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(WholeRun.${name} PROPERTIES ENVIRONMENT "${whole_env}" TIMEOUT 1200)
endfunction()
