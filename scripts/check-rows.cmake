# The read-loop check of the test run:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-rows.cmake
# A statement can fail after its first rows, and the driver then reports the
# failure at next(), which reads as the end of the rows. Every read of rows
# moves through QueryRows::Next (src/platform/db/QueryRows.cpp), which raises
# the failure instead. The check reads every source under src/ and tools/ and
# fails, one line per offence, on a next() called anywhere else
# (query.next(), rows->next()), in a loop or a single read alike.
# Files that read a query's rows on their own and look at its error after the
# last row (a thread's answer, the parcel grid's store, the one-row answer of
# a standby wait's cancel, where a failure means nothing was cancelled) are
# listed below.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(allowed_files src/platform/db/QueryRows.cpp src/platform/db/BackgroundIds.cpp
                  src/platform/db/BackgroundCount.cpp src/parcels/ParcelRowStore.cpp
                  src/platform/db/StandbyWait.cpp)

include("${CMAKE_CURRENT_LIST_DIR}/check-common.cmake")
check_sources_matching("${allowed_files}" "next\\(\\)" sources)
set(problems "")
foreach(source ${sources})
  file(READ "${SOURCE_DIR}/${source}" text)
  check_code_lines("${text}" "(\\.|->)next\\(\\)" lines)
  foreach(line ${lines})
    check_shown_line("${line}" shown)
    list(APPEND problems "${source}: ${shown}")
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Rows read without looking at how the statement ended (use QueryRows::Next):\n${text}")
endif()
