# The format check of the test run, and the format target's list of files:
#   cmake -DSOURCE_DIR=<project> -DCLANG_FORMAT=<clang-format-14> [-DFIX=ON] -P scripts/check-format.cmake
# Every C++ file of the project (src, tools, plugins, tests, bench) reads as
# .clang-format lays it out. The check fails naming each file that differs;
# with FIX=ON the files are rewritten in place instead (`ninja format`).
# The version is pinned (Debian's clang-format-14): another version lays some
# lines out otherwise.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT clang-format-14)
endif()
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format-14 is not installed (scripts/install-deps.sh installs it)")
endif()

set(globs)
foreach(folder src tools plugins tests bench)
  list(APPEND globs "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
endforeach()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" ${globs})
list(SORT sources)

if(FIX)
  execute_process(COMMAND "${CLANG_FORMAT}" -i ${sources} WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format failed")
  endif()
  return()
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${sources} WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE result ERROR_VARIABLE report OUTPUT_QUIET)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "(^|\n)[^:\n]+:[0-9]+:[0-9]+: error" places "${report}")
  set(files "")
  foreach(place ${places})
    string(REGEX REPLACE "^\n?([^:]+):.*" "\\1" file "${place}")
    list(APPEND files "${file}")
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(LENGTH files count)
  list(JOIN files "\n  " text)
  message(FATAL_ERROR "${count} files differ from .clang-format (run `cmake --build build --target format`):\n  ${text}")
endif()
list(LENGTH sources source_count)
message(STATUS "${source_count} files follow .clang-format")
