# The error-number check of the test run:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-errors.cmake
# Every error the program raises or shows names its number
# (ErrorNumber::TypeMismatch), and the number's text lives in one table
# (src/platform/system/ErrorNumbers.h and .cpp). The check reads every source under
# src/ and tools/ and fails, one line per offence, on a number written as a
# literal where an error is made, raised or shown: the first argument of
# ProgramError(, ProgramError::With(, DatabaseError(, DatabaseError::Of( or
# FailingAs(, and a literal thrown or passed to ShowError(; and on a
# number's text from the table typed anywhere else.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# The table itself.
set(allowed_files src/platform/system/ErrorNumbers.h src/platform/system/ErrorNumbers.cpp)
# Files still writing a number (none now); a file goes on this list only
# while a branch is naming its numbers.
set(pending_files "")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
  "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
set(number "[(][ \t\r\n]*-?[0-9]+[ \t\r\n]*[,)]")
set(made "(ProgramError|ProgramError::With|DatabaseError|DatabaseError::Of|FailingAs)[ \t\r\n]*${number}")
set(shown "(throw[ \t]+-?[0-9]+[ \t]*<semicolon>|ShowError[(][^,)]*,[ \t]*-?[0-9]+[ \t]*[,)])")
include("${CMAKE_CURRENT_LIST_DIR}/check-common.cmake")
set(problems "")
foreach(source ${sources})
  if(source IN_LIST allowed_files OR source IN_LIST pending_files)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  if(NOT text MATCHES "${made}" AND NOT text MATCHES "(throw[ \t]+-?[0-9]|ShowError[(][^,)]*,[ \t]*-?[0-9])")
    continue()
  endif()
  # A call's arguments may start on the next line: each line is read with the next.
  check_source_lines("${text}" lines)
  list(LENGTH lines count)
  set(index 0)
  while(index LESS count)
    list(GET lines ${index} line)
    math(EXPR next "${index} + 1")
    set(joined "${line}")
    if(next LESS count)
      list(GET lines ${next} following)
      set(joined "${line} ${following}")
    endif()
    if(NOT line MATCHES "^[ \t]*//" AND (joined MATCHES "${made}" OR line MATCHES "${shown}"))
      if(line MATCHES "(ProgramError|DatabaseError|FailingAs|throw|ShowError)")
        math(EXPR shown_line "${index} + 1")
        check_shown_line("${line}" shown_text)
        list(APPEND problems "${source}:${shown_line}: ${shown_text}")
      endif()
    endif()
    set(index ${next})
  endwhile()
endforeach()

# A number's text is typed only in the table: elsewhere it comes from
# ErrorNumber::Text, so the two cannot drift apart. Adjacent string literals
# are read as the one text the compiler makes of them, in the table and in
# every source, so a text split over two literals at another word than the
# table's is still found. Each entry's first sentence is looked for as the
# start of a string literal outside comments.
function(check_joined_literals text out)
  # Comments go first (a quote inside one is no literal), then the quotes
  # between two literals that only white space separates.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "/[*]([^*]|[*]+[^*/])*[*]+/" "" text "${text}")
  string(REGEX REPLACE "\"[ \t\r\n]+\"" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${SOURCE_DIR}/src/platform/system/ErrorNumbers.cpp" table)
check_joined_literals("${table}" table)
string(REGEX MATCHALL "[{][A-Za-z]+,[ \t\r\n]*QStringLiteral[(]\"[^\"]+\"" table_literals "${table}")
set(table_patterns "")
foreach(literal ${table_literals})
  string(REGEX MATCH "\"(.*)\"$" table_text "${literal}")
  set(table_text "${CMAKE_MATCH_1}")
  # Its first sentence, without the full stop: a source that gives the text
  # a tail of its own ("… ordinal (PIN)") or only its first sentence types it all the same.
  string(REGEX REPLACE "[.] .*$" "" table_text "${table_text}")
  string(REGEX REPLACE "[.]$" "" table_text "${table_text}")
  string(REGEX REPLACE "([][.*+?^$()|\\/{}])" "\\\\\\1" pattern "${table_text}")
  list(APPEND table_patterns "${pattern}")
endforeach()
foreach(source ${sources})
  if(source IN_LIST allowed_files)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  check_joined_literals("${text}" joined)
  foreach(pattern IN LISTS table_patterns)
    if(joined MATCHES "\"${pattern}")
      string(REPLACE "\\" "" shown_text "${pattern}")
      list(APPEND problems "${source}: \"${shown_text}\" (the table's text: ErrorNumber::Text)")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Error numbers written as literals (name them in src/platform/system/ErrorNumbers.h, "
                      "their text in its table):\n${text}")
endif()
list(LENGTH sources source_count)
message(STATUS "${source_count} sources name their error numbers")
