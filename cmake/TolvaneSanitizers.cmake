# The sanitizer build (-DTOLVANE_SANITIZE=ON): every target, the build-time
# tools included, is compiled and linked with AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer, the function type check too, so
# that calls through the exports' pointers are checked against their types.
# Any report stops the program, so a test that meets one fails.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TOLVANE_SANITIZE needs clang (scripts/install-deps installs it), and this folder "
    "was configured with ${CMAKE_CXX_COMPILER_ID}: use a new build folder, as scripts/run-sanitized-tests "
    "does (build-san/), or configure this one again with -DTOLVANE_SANITIZE=OFF")
endif()

set(TOLVANE_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(
  "$<$<COMPILE_LANGUAGE:C,CXX>:${TOLVANE_SANITIZE_FLAGS}>"
  "$<$<COMPILE_LANGUAGE:CXX>:-fsanitize=function>")
add_link_options(${TOLVANE_SANITIZE_FLAGS} -fsanitize=function)

# clang links the sanitizer runtime into each program, once; shared libraries
# and modules take its symbols from the program that loads them, so they may
# not be linked with --no-undefined here. Link libraries come after every link
# option, so this undoes --no-undefined for the sanitizer build alone.
link_libraries(-Wl,-z,undefs)

# Leaks that are not ours, listed in lsan-suppressions.txt, are built into
# every program, so that ctest, xvfb-run and a program run by hand all use
# them without an environment variable.
file(READ ${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt tolvane_lsan_suppressions)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp
  CONTENT "// Generated from cmake/lsan-suppressions.txt.\nextern \"C\" const char* __lsan_default_suppressions() {\n  return R\"suppressions(@tolvane_lsan_suppressions@)suppressions\";\n}\n"
  @ONLY)
add_library(tolvane_sanitizer_defaults OBJECT ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp)
link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:tolvane_sanitizer_defaults>")
