# The layering check of the test run:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-layers.cmake
# Reads the layers and their DEPS from src/CMakeLists.txt (marrowby_layer
# calls; platform is the layer below them all) and every #include "..." of
# the sources under src/. An include must name its folder, and that folder
# must be the file's own layer or one the layer reaches through its DEPS.
# A layer may list only layers declared before it, so the arrows cannot
# form a circle. src/main.cpp may reach the app and what it reaches.
# Fails with one line per offence.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/check-common.cmake")

file(READ "${SOURCE_DIR}/src/CMakeLists.txt" listing)
# Comments out, so a commented call does not count.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REGEX MATCHALL "marrowby_layer\\([^)]*\\)" calls "${listing}")

set(layers platform)
set(deps_platform "")
set(problems "")
foreach(call ${calls})
  string(REGEX REPLACE "^marrowby_layer\\(|\\)$" "" call "${call}")
  string(REGEX REPLACE "[ \t\r\n]+" ";" words "${call}")
  list(FILTER words EXCLUDE REGEX "^$")
  list(POP_FRONT words name)
  list(REMOVE_ITEM words DEPS)
  foreach(dep ${words})
    if(NOT dep IN_LIST layers)
      list(APPEND problems "src/CMakeLists.txt: ${name} lists ${dep}, which is not a layer declared before it")
    endif()
  endforeach()
  list(APPEND layers ${name})
  set(deps_${name} ${words})
endforeach()
list(APPEND layers main)
set(deps_main app)

# What each layer reaches: itself and its DEPS, followed through.
foreach(layer ${layers})
  check_reached(${layer} deps_ reach_${layer})
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
foreach(source ${sources})
  if(source STREQUAL "main.cpp")
    set(layer main)
  else()
    string(REGEX REPLACE "/.*" "" layer "${source}")
  endif()
  if(NOT layer IN_LIST layers)
    list(APPEND problems "src/${source}: the folder ${layer} is no layer of src/CMakeLists.txt")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    if(NOT target MATCHES "/")
      list(APPEND problems "src/${source}: #include \"${target}\" names no folder")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" folder "${target}")
    if(NOT folder IN_LIST reach_${layer})
      list(APPEND problems "src/${source}: #include \"${target}\" reaches ${folder}, which ${layer} does not list")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources follow the layers")
