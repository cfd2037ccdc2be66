# The compiler for fuzz targets.
#
# tolvane_fuzz_compiler(<var>) sets <var> to a clang++ that builds libFuzzer
# targets with AddressSanitizer and UndefinedBehaviorSanitizer, or to the empty
# text when this machine has none; fuzz tests are then left out and the build
# with the project's compiler is not affected. The probe runs once per
# configuration.
function(tolvane_fuzz_compiler var)
  get_property(probed GLOBAL PROPERTY tolvane_fuzz_compiler_probed)
  if(NOT probed)
    find_program(TOLVANE_FUZZ_CXX NAMES clang++ clang++-14)
    set(works "")
    if(TOLVANE_FUZZ_CXX)
      set(probe_dir ${CMAKE_BINARY_DIR}/fuzz-probe)
      file(MAKE_DIRECTORY ${probe_dir})
      file(WRITE ${probe_dir}/probe.cpp
        "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
      execute_process(
        COMMAND ${TOLVANE_FUZZ_CXX} -std=c++20 -fsanitize=fuzzer,address,undefined probe.cpp -o probe
        WORKING_DIRECTORY ${probe_dir} RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
      if(probe_result EQUAL 0)
        set(works ${TOLVANE_FUZZ_CXX})
      endif()
    endif()
    set_property(GLOBAL PROPERTY tolvane_fuzz_compiler_probed TRUE)
    set_property(GLOBAL PROPERTY tolvane_fuzz_compiler "${works}")
  endif()
  get_property(compiler GLOBAL PROPERTY tolvane_fuzz_compiler)
  set(${var} "${compiler}" PARENT_SCOPE)
endfunction()

# How long each fuzz target runs in the test suite; longer runs are made by hand.
set(TOLVANE_FUZZ_SECONDS 30 CACHE STRING "How long each fuzz target runs in the test suite")
