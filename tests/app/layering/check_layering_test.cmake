# cmake -DCHECK=<check_layering.cmake> -DWORK_DIR=<scratch folder> -P check_layering_test.cmake
#
# The layering check on two small trees of its own: one whose includes all
# follow the layers, which passes, and the same with back edges of every
# kind added, which fails naming each of them and nothing else. Includes
# are spelled from the root, from the including file's folder and with "."
# and ".." inside: each counts as the file it reaches.
cmake_minimum_required(VERSION 3.25)

# Each entry: a file of the tree, "|", one line of it.
set(sound
  "app/model/support/console.h|#include <string>"
  "app/model/texts/window_texts.h|#include \"app/model/support/console.h\""
  "app/model/design/design_database.h|#include \"app/model/design/design_rows.h\""
  "app/model/design/design_rows.h|#include \"common/catalog_record.h\""
  "app/model/catalogue/retarget.h|#include \"app/model/design/design_database.h\""
  "app/model/session/design_session.cpp|  #  include <app/model/rules/group_rules.h>"
  "app/model/rules/group_rules.h|#include \"app/model/registers/units.h\""
  "app/outputs/batch_mode.cpp|#include \"app/model/session/design_session.h\""
  "app/ui/models/groups_model.h|#include \"app/outputs/session_outputs.h\""
  "app/ui/main_form.cpp|#include \"app/ui/models/groups_model.h\""
  "app/ui/main_form.h|#include <QWidget>"
  "app/main.cpp|#include \"app/ui/window_module.h\""
  # Spelled from the including file's folder, or with a "." in the path:
  # judged by the file they reach.
  "app/model/design/group_layout.h|#include \"design_rows.h\""
  "app/model/design/group_layout.cpp|#include \"../texts/window_texts.h\""
  "app/outputs/batch_mode.cpp|#include \"./app/model/rules/group_rules.h\""
  "app/ui/models/groups_model.h|#include \"../main_form.h\""
  # Headers the build makes, and the standard library's: no file of the tree.
  "app/ui/main_form.cpp|#include \"ui_main_form.h\""
  "app/model/session/design_session.cpp|#include \"string\"")

# Each entry: a file, "|", a line of it, "|", what the check must say of the
# file after its name.
set(broken
  "app/model/support/clock.h|#include \"app/model/texts/window_texts.h\"|#include \"app/model/texts/window_texts.h\" is a back edge model/support -> model/texts"
  "app/model/texts/group_texts.h|  # include <app/model/settings/paths.h>|#include \"app/model/settings/paths.h\" is a back edge model/texts -> model/settings"
  "app/model/design/group_layout.cpp|#include \"app/model/catalogue/retarget.h\"|#include \"app/model/catalogue/retarget.h\" is a back edge model/design -> model/catalogue"
  "app/model/session/design_session.h|#include \"app/outputs/batch_mode.h\"|#include \"app/outputs/batch_mode.h\" is a back edge model/session -> outputs"
  "app/model/registers/units.cpp|#include \"app/ui/main_form.h\"|#include \"app/ui/main_form.h\" is a back edge model/registers -> ui"
  "app/outputs/map_writer.cpp|#include \"app/ui/models/groups_model.h\"|#include \"app/ui/models/groups_model.h\" is a back edge outputs -> ui"
  "app/model/rules/target_rules.cpp|#include \"app/model/extras/more.h\"|#include \"app/model/extras/more.h\" reaches outside the layers"
  "app/model/extras/more.h|#include <vector>|lies in no layer"
  "app/model/design/design_open.cpp|#include \"../session/design_session.h\"|#include \"../session/design_session.h\" (app/model/session/design_session.h) is a back edge model/design -> model/session"
  "app/outputs/map_format.cpp|#include \"./app/ui/main_form.h\"|#include \"./app/ui/main_form.h\" (app/ui/main_form.h) is a back edge outputs -> ui"
  "app/model/rules/group_rules.cpp|#  include \"../../outputs/./batch_mode.h\"|#include \"../../outputs/./batch_mode.h\" (app/outputs/batch_mode.h) is a back edge model/rules -> outputs"
  "app/model/texts/window_texts.h|#include \"../../ui/models/../main_form.h\"|#include \"../../ui/models/../main_form.h\" (app/ui/main_form.h) is a back edge model/texts -> ui")

function(write_tree dir)
  file(REMOVE_RECURSE "${dir}")
  foreach(entry IN LISTS ARGN)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    file(APPEND "${dir}/${file}" "${line}\n")
  endforeach()
endfunction()

function(run_check dir)
  execute_process(COMMAND ${CMAKE_COMMAND} -DTOLVANE_SOURCE_DIR=${dir} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result ${result} PARENT_SCOPE)
  # The message wraps at blanks; the findings are compared on one line.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  set(output "${output}" PARENT_SCOPE)
endfunction()

set(failures "")

write_tree("${WORK_DIR}/sound" ${sound})
run_check("${WORK_DIR}/sound")
if(NOT result EQUAL 0)
  list(APPEND failures "a tree that follows the layers fails: ${output}")
endif()

write_tree("${WORK_DIR}/broken" ${sound} ${broken})
run_check("${WORK_DIR}/broken")
if(result EQUAL 0)
  list(APPEND failures "a tree with back edges passes")
endif()
foreach(entry IN LISTS broken)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 2 said)
  string(FIND "${output}" "${file}: ${said}" at)
  if(at EQUAL -1)
    list(APPEND failures "not named: ${file}: ${said}")
  endif()
endforeach()
list(LENGTH broken expected)
if(NOT output MATCHES "broken in ${expected} places")
  list(APPEND failures "the check names other than the ${expected} breaks: ${output}")
endif()

if(failures)
  list(JOIN failures "\n  " listed)
  message(FATAL_ERROR "The layering check misjudged:\n  ${listed}")
endif()
