# The hook check of the test run:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-hooks.cmake
# A class reaches another subsystem through that subsystem's service, which
# it takes among its ServicePeers; a std::function hook is a real seam (a
# widget, a dialog, a state the test sets), never one that only passes a
# call on to a service. The check reads every source under src/ and fails,
# one line per offence, on a lambda given to a hook whose whole body is one
# call through a service peer ("t.refreshGrids = [&s] { s.parcels->RefreshGrids(); };").
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(peer "(parcels|mapLink|taskEditing|taskCommit|genealogy|maintenance|toDoTasks|outsideData|reports|legacyTasks)")
set(space "[ \t\r\n]*")
set(lambda "[A-Za-z_][A-Za-z0-9_]*${space}=${space}\\[[^]]*\\]${space}(\\([^)]*\\))?${space}")
set(body "\\{${space}(return[ \t]+)?([A-Za-z_][A-Za-z0-9_]*(\\.|->))?${peer}->[A-Za-z_][A-Za-z0-9_]*\\([^<{}]*\\)<sc>${space}\\}")
set(forwarding "${lambda}${body}")
set(problems "")
foreach(source ${sources})
  file(READ "${SOURCE_DIR}/${source}" text)
  if(NOT text MATCHES "${peer}->")
    continue()
  endif()
  string(REPLACE ";" "<sc>" text "${text}")
  string(REGEX MATCHALL "${forwarding}" found "${text}")
  foreach(match IN LISTS found)
    string(REGEX REPLACE "[ \t\r\n]+" " " shown "${match}")
    string(REPLACE "<sc>" ";" shown "${shown}")
    list(APPEND problems "${source}: ${shown}")
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Hooks that only forward to a service (call the service through the class's "
                      "ServicePeers instead):\n${text}")
endif()
list(LENGTH sources source_count)
message(STATUS "${source_count} sources give no hook that only forwards to a service")
