# The one-way-to-run-SQL check of the test run:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-sql.cmake
# Every statement runs through ProjectSql (src/base/ProjectSql.cpp); only the
# platform's schema reader (src/platform/SchemaReader.cpp) and the platform's
# background count (src/platform/BackgroundCount.cpp: its own connection on its
# own thread, below the layer ProjectSql lives in) run their own. The
# check reads every source under src/ and tools/ and fails, one line per
# offence, on an exec( called on a query anywhere else:
# - on a name the file declares as a QSqlQuery (QSqlQuery q, QSqlQuery &q,
#   QSqlQuery *q);
# - on a QSqlQuery made in place (QSqlQuery(db).exec(...));
# - in a file that includes <QSqlQuery>, on any receiver but the ones that
#   are no query: menus, message boxes, dialogs and the application.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(allowed_files src/base/ProjectSql.cpp src/platform/SchemaReader.cpp src/platform/BackgroundCount.cpp)
# Receivers of exec( that are no query.
set(not_a_query "([Mm]enu|mnu[A-Za-z]*\\(\\)|PopupFor\\(.*\\)|\\bapp|\\bbox|[Dd]ialog|\\bdlg)(\\.|->)exec\\(")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
  "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
set(problems "")
foreach(source ${sources})
  if(source IN_LIST allowed_files)
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  if(NOT text MATCHES "exec\\(")
    continue()
  endif()
  # The names the file declares as queries.
  string(REGEX MATCHALL "QSqlQuery[ \t]*[&*]?[ \t]*[A-Za-z_][A-Za-z0-9_]*" declarations "${text}")
  set(names "")
  foreach(declaration ${declarations})
    string(REGEX REPLACE "^QSqlQuery[ \t]*[&*]?[ \t]*" "" name "${declaration}")
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  string(FIND "${text}" "#include <QSqlQuery>" includes_query)

  # One list item per line: semicolons and brackets, which CMake lists
  # read, are stood in for first.
  string(REPLACE ";" "<semicolon>" lines "${text}")
  string(REPLACE "[" "<open>" lines "${lines}")
  string(REPLACE "]" "<close>" lines "${lines}")
  string(REPLACE "\n" ";" lines "${lines}")
  list(FILTER lines INCLUDE REGEX "exec\\(")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    if(NOT line MATCHES "(\\.|->)exec\\(")
      continue()
    endif()
    set(offence FALSE)
    if(line MATCHES "QSqlQuery\\([^;]*\\)(\\.|->)exec\\(")
      set(offence TRUE)
    endif()
    foreach(name ${names})
      if(line MATCHES "(^|[^A-Za-z0-9_])${name}(\\.|->)exec\\(")
        set(offence TRUE)
      endif()
    endforeach()
    if(NOT includes_query EQUAL -1 AND NOT line MATCHES "${not_a_query}")
      set(offence TRUE)
    endif()
    if(offence)
      string(STRIP "${line}" shown)
      string(REPLACE "<open>" "[" shown "${shown}")
      string(REPLACE "<close>" "]" shown "${shown}")
      list(APPEND problems "${source}: ${shown}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Statements run outside ProjectSql (use ProjectSql::Select, Change or Execute):\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources run their statements through ProjectSql")
