# Stand-in firmware register modules for the catalogue tests.
#
# tavrox_fake_module(<list var> <staging dir> <file name without .dll> <source> [definitions...])
# builds the source as a loadable module named "<file name>.dll" (an ELF
# object under the modules' own file names) into the staging folder, with
# FAKE_NAME defined as the file name, and appends its target to <list var> so
# that the tests can depend on it. Each test copies the modules it needs from
# the staging folder into the Registers folder of its own current directory.
function(tavrox_fake_module list_var staging_dir name source)
  set(target ${list_var}_${name})
  add_library(${target} MODULE ${source})
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".dll" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${staging_dir})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE FAKE_NAME="${name}" ${ARGN})
  set(${list_var} ${${list_var}} ${target} PARENT_SCOPE)
endfunction()
