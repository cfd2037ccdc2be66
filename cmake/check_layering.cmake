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
    REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]app/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "[\"<](app/[^\">]+)[\">]" ignored "${line}")
    set(included "${CMAKE_MATCH_1}")
    layer_of("${included}" to to_rank)
    if(to_rank EQUAL -1)
      list(APPEND findings "${source}: #include \"${included}\" reaches outside the layers")
    elseif(to_rank GREATER from_rank)
      list(APPEND findings "${source}: #include \"${included}\" is a back edge ${from} -> ${to}")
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
