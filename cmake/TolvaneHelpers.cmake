# tolvane_hide_symbols(<target>... [EXPORTS <version script>])
# Compiles the targets with hidden visibility, so that only what the code
# marks for export (TAVROX_EXPORT, catalogue/tavrox_registers.h) can leave the
# shared object they end up in; code linked statically into a module thus
# never binds another module's copy. With EXPORTS, the one shared object
# named exports exactly what the version script admits and links only when
# every symbol is resolved.
function(tolvane_hide_symbols)
  cmake_parse_arguments(ARG "" "EXPORTS" "" ${ARGN})
  foreach(target IN LISTS ARG_UNPARSED_ARGUMENTS)
    set_target_properties(${target} PROPERTIES
      POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    if(ARG_EXPORTS)
      target_link_options(${target} PRIVATE -Wl,--version-script=${ARG_EXPORTS} -Wl,--no-undefined)
      set_target_properties(${target} PROPERTIES LINK_DEPENDS ${ARG_EXPORTS})
    endif()
  endforeach()
endfunction()

# How long CTest lets a test run before it fails it as hung: a case run on
# its own, and a run of a program's cases in one go. Both leave a loaded
# machine and a sanitizer build ample room, and are far below the time a
# CI run of the whole suite, twice, is allowed.
set(TOLVANE_CASE_TIMEOUT 300)
set(TOLVANE_PROGRAM_RUN_TIMEOUT 900)

# tolvane_add_gtest(NAME SOURCES a.cpp ... LIBRARIES lib ... [ONLY_IN_WHOLE_RUNS FILTER])
# One GoogleTest executable whose cases CTest runs one by one, but for those
# the gtest FILTER names, which need what only a run of the whole program
# brings (a window manager) and are left to such runs.
function(tolvane_add_gtest name)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;ONLY_IN_WHOLE_RUNS" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  set(cases_one_by_one)
  if(ARG_ONLY_IN_WHOLE_RUNS)
    set(cases_one_by_one TEST_FILTER "-${ARG_ONLY_IN_WHOLE_RUNS}")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY} ${cases_one_by_one}
    DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${TOLVANE_CASE_TIMEOUT})
endfunction()

# tolvane_add_screenshot_run(PROGRAM NAME ENVIRONMENT [CASES FILTER])
# The Screenshots.* cases of a window test program (or the cases the gtest
# FILTER names) once more, offscreen, with the environment given (a list of
# NAME=VALUE), which sets the density.
function(tolvane_add_screenshot_run program name environment)
  cmake_parse_arguments(ARG "" "CASES" "" ${ARGN})
  if(NOT ARG_CASES)
    set(ARG_CASES "Screenshots.*")
  endif()
  add_test(NAME ${name} COMMAND ${program} --gtest_filter=${ARG_CASES}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${environment}"
    TIMEOUT ${TOLVANE_PROGRAM_RUN_TIMEOUT})
endfunction()

# tolvane_add_xvfb_run(PROGRAM)
# Every case of a window test program in one run on a virtual X server at
# 96 dots per inch, as PROGRAM.UnderXvfb. scripts/install-deps installs
# xvfb-run; without it the test fails rather than pass unseen. The server
# has one screen: cases that move windows between two (TwoScreens.*) run
# on the offscreen platform only.
function(tolvane_add_xvfb_run program)
  add_test(NAME ${program}.UnderXvfb
    COMMAND xvfb-run -a -s "-screen 0 1920x1200x24 -dpi 96 -nolisten tcp" $<TARGET_FILE:${program}>
      --gtest_filter=-TwoScreens.*
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${program}.UnderXvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    # Runs started at the same moment could pick the same free display.
    RESOURCE_LOCK xvfb-display
    TIMEOUT ${TOLVANE_PROGRAM_RUN_TIMEOUT})
endfunction()

# tolvane_add_xvfb_screen_run(PROGRAM NAME SCREEN ENVIRONMENT CASES FILTER
#                             [WITH_WINDOW_MANAGER])
# The cases FILTER names once more on a virtual X server whose screen is
# SCREEN ("1366x768"), at 96 dots per inch, with the environment given
# (QT_SCALE_FACTOR for a scaled desktop), as NAME. WITH_WINDOW_MANAGER runs
# them under openbox (run_under_window_manager.sh), which frames every
# window as a desktop does; without it nothing frames them. Each run is
# bounded well below the limit of a whole test job.
function(tolvane_add_xvfb_screen_run program name screen environment)
  cmake_parse_arguments(ARG "WITH_WINDOW_MANAGER" "CASES" "" ${ARGN})
  set(wrapper)
  if(ARG_WITH_WINDOW_MANAGER)
    set(wrapper ${CMAKE_SOURCE_DIR}/cmake/run_under_window_manager.sh)
  endif()
  add_test(NAME ${name}
    COMMAND xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96 -nolisten tcp" ${wrapper} $<TARGET_FILE:${program}>
      --gtest_filter=${ARG_CASES}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${environment}"
    RESOURCE_LOCK xvfb-display
    TIMEOUT ${TOLVANE_PROGRAM_RUN_TIMEOUT})
endfunction()

# tolvane_add_benchmark(NAME SOURCES a.cpp ... LIBRARIES lib ...)
function(tolvane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
