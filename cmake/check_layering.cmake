# cmake -DTOLVANE_SOURCE_DIR=<source tree> -P check_layering.cmake
#
# Holds the program's layering: every source of app/model, app/outputs and
# app/ui includes from app/ only its own layer and the layers before it, in
# this order:
#
#   model/support, model/texts, model/registers, model/settings,
#   model/design, model/catalogue, model/rules, model/session,
#   outputs, ui
#
# so the core's folders build on one another in that order, the core
# includes neither the outputs nor the window, and the outputs never the
# window. Each include against the order is a back edge: it is named with
# its file and what it includes, and the check fails. So does a folder of
# app/model that has no place in the order yet.
#
# An include is judged by the file it names, found as the compiler finds it:
# a quoted one beside the including file first, then (as an include in angle
# brackets) below the one include root of the program, the source tree. So
# "../session/design_session.h" or "./app/ui/main_form.h" counts as the file
# it reaches, whatever its spelling. One that names no file of the tree (a
# header the build generates, the standard library's) is judged by where its
# spelling leads; outside app/ nothing is judged.
#
# The sources are found by globbing, so that a new file is checked the
# moment it exists; the build itself still names every source.
cmake_minimum_required(VERSION 3.25)

set(layers
  model/support model/texts model/registers model/settings
  model/design model/catalogue model/rules model/session
  outputs ui)

if(NOT TOLVANE_SOURCE_DIR)
  message(FATAL_ERROR "check_layering.cmake: pass -DTOLVANE_SOURCE_DIR=<source tree>")
endif()

# The layer of a path below app/ ("" for a file of app/ itself, the
# program's main.cpp, which stands above every layer), and its place in the
# order (-1 when it has none).
function(layer_of path out_layer out_rank)
  if(path MATCHES "^app/model/([^/]+)/")
    set(layer "model/${CMAKE_MATCH_1}")
  elseif(path MATCHES "^app/(outputs|ui)/")
    set(layer "${CMAKE_MATCH_1}")
  elseif(path MATCHES "^app/[^/]+$")
    set(layer "")
  else()
    set(layer "${path}")
  endif()
  list(FIND layers "${layer}" rank)
  set(${out_layer} "${layer}" PARENT_SCOPE)
  set(${out_rank} ${rank} PARENT_SCOPE)
endfunction()

# The file an include names, as a path from the root of the tree: for a
# quoted include the file beside the including one (in folder) when it is
# there, else the file below the root. A path that leaves the tree starts
# with "../".
function(resolve_include folder quote spelled out)
  set(candidates "")
  if(quote STREQUAL "\"")
    list(APPEND candidates "${folder}/${spelled}")
  endif()
  list(APPEND candidates "${spelled}")
  set(found "")
  foreach(candidate IN LISTS candidates)
    cmake_path(NORMAL_PATH candidate)
    if(EXISTS "${TOLVANE_SOURCE_DIR}/${candidate}" AND NOT IS_DIRECTORY "${TOLVANE_SOURCE_DIR}/${candidate}")
      set(found "${candidate}")
      break()
    endif()
  endforeach()
  # No such file (yet): the spelling from the root when it names app/, else
  # the one from the folder, so that a path climbing out of its own layer
  # is not waved through for being missing.
  if(found STREQUAL "")
    list(GET candidates -1 found)
    cmake_path(NORMAL_PATH found)
    if(NOT found MATCHES "^app/")
      list(GET candidates 0 found)
      cmake_path(NORMAL_PATH found)
    endif()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${TOLVANE_SOURCE_DIR}"
  "${TOLVANE_SOURCE_DIR}/app/*.h" "${TOLVANE_SOURCE_DIR}/app/*.cpp")
list(SORT sources)

set(findings "")
foreach(source IN LISTS sources)
  layer_of("${source}" from from_rank)
  if(from STREQUAL "")
    continue()
  endif()
  if(from_rank EQUAL -1)
    list(APPEND findings "${source}: lies in no layer")
    continue()
  endif()
  file(STRINGS "${TOLVANE_SOURCE_DIR}/${source}" includes
    REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  get_filename_component(folder "${source}" DIRECTORY)
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(spelled "${CMAKE_MATCH_2}")
    resolve_include("${folder}" "${CMAKE_MATCH_1}" "${spelled}" included)
    if(NOT included MATCHES "^app/")
      continue()
    endif()
    # The include as written, and the file it reaches when that reads
    # otherwise.
    set(named "#include \"${spelled}\"")
    if(NOT spelled STREQUAL included)
      string(APPEND named " (${included})")
    endif()
    layer_of("${included}" to to_rank)
    if(to_rank EQUAL -1)
      list(APPEND findings "${source}: ${named} reaches outside the layers")
    elseif(to_rank GREATER from_rank)
      list(APPEND findings "${source}: ${named} is a back edge ${from} -> ${to}")
    endif()
  endforeach()
endforeach()

if(findings)
  list(LENGTH findings count)
  if(count EQUAL 1)
    set(places "1 place")
  else()
    set(places "${count} places")
  endif()
  list(JOIN findings "\n  " listed)
  list(JOIN layers ", " order)
  message(FATAL_ERROR "The layering of app/ is broken in ${places}. Each layer includes only "
    "from itself and those before it (${order}):\n  ${listed}")
endif()
list(LENGTH sources count)
message(STATUS "The layering of app/ holds in ${count} sources")
