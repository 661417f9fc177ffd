# The one-way-to-run-SQL check of the test run:
#   cmake -DSOURCE_DIR=<project> -P scripts/check-sql.cmake
# Every statement runs through ProjectSql (src/base/sql/ProjectSql.cpp); only the
# platform's schema reader (src/platform/db/SchemaReader.cpp) and the platform's
# copy of a connection for a thread of its own (src/platform/db/ThreadConnection.cpp:
# the background count's and ids', below the layer ProjectSql lives in) run their own, and the
# platform's session setting of a connection as it opens
# (src/platform/db/SerialPlans.cpp, below ProjectSql too), a SQLite file's
# journal mode and its checkpoint before closing (src/platform/db/JournalMode.cpp), the read of
# its catalogue that tells a damaged file as it opens (src/platform/db/RegisterFileCheck.cpp), its lock wait
# (src/platform/db/LockWait.cpp, also while a map reply is recorded), a SQLite
# file's write taken back at once, to tell whether it may only be read
# (src/platform/db/SqliteWriteProbe.cpp), and the transaction
# guard's begin of a writing transaction on SQLite (src/platform/db/TransactionGuard.cpp:
# BEGIN IMMEDIATE, which QSqlDatabase::transaction() does not offer), and the
# cancel of a commit's wait for a synchronous standby, asked on a second
# connection from a thread of its own (src/platform/db/StandbyWait.cpp). The
# check reads every source under src/ and tools/ and fails, one line per
# offence, on an exec( called on a query anywhere else:
# - on a name the file declares as a QSqlQuery (QSqlQuery q, QSqlQuery &q,
#   QSqlQuery *q);
# - on a QSqlQuery made in place (QSqlQuery(db).exec(...));
# - in a file that includes <QSqlQuery>, on any receiver but the ones that
#   are no query: menus, message boxes, dialogs and the application.
# It also holds every statement to one way of quoting names, ProjectSql::Quoted
# (the platform's SqlDialect::QuoteIdentifier beneath it), and the failed
# statement to the error that carries it (DatabaseError::LastQuery). It fails
# - on QuoteIdentifier outside src/platform and ProjectSql;
# - on a statement that mixes Quoted( (or a name the file set from Quoted()
#   with a name bracketed by hand
#   ("[" + name + "]", ".[" + name, [%1] in an arg template, a bracketing
#   helper such as SqlDialect::Bracketed, a fixed alias " AS [Key]") within
#   one C++ statement, the span between two semicolons;
# - on a class keeping its own last statement (m_lastQuery);
# - on a configured table or column name quoted by hand
#   (Quoted(m_state.colPin)): statements name them by placeholders
#   ("{colPin}") that ProjectSql fills.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(allowed_files src/base/sql/ProjectSql.cpp src/platform/db/SchemaReader.cpp src/platform/db/ThreadConnection.cpp
                  src/platform/db/SerialPlans.cpp src/platform/db/JournalMode.cpp src/platform/db/LockWait.cpp
                  src/platform/db/TransactionGuard.cpp src/platform/db/RegisterFileCheck.cpp
                  src/platform/db/SqliteWriteProbe.cpp src/platform/db/StandbyWait.cpp)
# Files that quote names their own way, in one form throughout (none now).
set(own_quoting_files "")
# Files still quoting by hand or keeping their last statement (none now); a
# file goes on a list only while a branch is moving it to the one form.
set(pending_quote_identifier "")
set(pending_mixed_forms "")
set(pending_last_query "")
# Receivers of exec( that are no query.
set(not_a_query "([Mm]enu|mnu[A-Za-z]*\\(\\)|PopupFor\\(.*\\)|\\bapp|\\bbox|[Dd]ialog|\\bdlg)(\\.|->)exec\\(")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
  "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
include("${CMAKE_CURRENT_LIST_DIR}/check-common.cmake")
check_sources_matching("${allowed_files}" "exec\\(" exec_sources)
set(problems "")
foreach(source ${exec_sources})
  file(READ "${SOURCE_DIR}/${source}" text)
  # The names the file declares as queries.
  check_declared_names("${text}" QSqlQuery names)
  string(FIND "${text}" "#include <QSqlQuery>" includes_query)

  check_code_lines("${text}" "(\\.|->)exec\\(" lines)
  foreach(line ${lines})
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
      check_shown_line("${line}" shown)
      list(APPEND problems "${source}: ${shown}")
    endif()
  endforeach()
endforeach()

# Names bracketed by hand: a literal opening a bracket before a name joined
# on (a bracket after a letter opens an error text's "table[" instead), one
# closing it after, a bracket character joined on, [%1] in an arg
# template, a bracketing helper, or a fixed name bracketed in a literal
# (" AS [Key]", "[TR].").
set(hand_bracket "[^A-Za-z0-9_]<open>\"[)]?[ \t\r\n]*\\+|\\+[ \t\r\n]*(QStringLiteral\\(|QLatin1String\\()?\"<close>|'<open>'|<open>%[0-9]|Bracketed\\(|bracketed\\(|[Aa][Ss][ \t]+<open>[A-Za-z_][A-Za-z0-9_]*<close>|[ (,\"]<open>[A-Za-z_][A-Za-z0-9_]*<close>\\.")
set(quote_problems "")
foreach(source ${sources})
  if(source MATCHES "^src/platform/" OR source STREQUAL "src/base/sql/ProjectSql.cpp" OR source STREQUAL "src/base/sql/ProjectSql.h")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  if(NOT source IN_LIST pending_quote_identifier AND text MATCHES "QuoteIdentifier")
    list(APPEND quote_problems "${source}: QuoteIdentifier outside the platform (use ProjectSql::Quoted)")
  endif()
  if(NOT source IN_LIST pending_last_query AND text MATCHES "m_lastQuery")
    list(APPEND quote_problems "${source}: keeps its own m_lastQuery (the DatabaseError carries the statement)")
  endif()
  if(text MATCHES "Quoted\\([A-Za-z_][A-Za-z0-9_]*(\\.|->)(tbl|col)[A-Z]")
    string(REGEX MATCH "Quoted\\([A-Za-z_][A-Za-z0-9_]*(\\.|->)(tbl|col)[A-Za-z0-9_]*\\)" shown "${text}")
    list(APPEND quote_problems
         "${source}: a configured name quoted by hand, ${shown} (write its placeholder, {tblParcels}, for ProjectSql to fill)")
  endif()
  if(source IN_LIST own_quoting_files OR source IN_LIST pending_mixed_forms OR NOT text MATCHES "Quoted\\(")
    continue()
  endif()
  # The names the file gives a quoted name (const QString tasks = sql.Quoted(...)).
  check_matched_names("${text}" "[A-Za-z_][A-Za-z0-9_]*[ \t]*=[ \t]*[A-Za-z_][A-Za-z0-9_.>-]*Quoted\\("
                      "[ \t]*=.*" quoted_names)
  set(quoted "Quoted\\(")
  if(quoted_names)
    list(JOIN quoted_names "|" alternatives)
    set(quoted "Quoted\\(|[^A-Za-z0-9_.](${alternatives})[^A-Za-z0-9_(]")
  endif()
  # One list item per C++ statement: the text split at its semicolons.
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  foreach(statement IN LISTS text)
    if(statement MATCHES "${quoted}" AND statement MATCHES "${hand_bracket}")
      string(REGEX MATCH "[^\n]*(${hand_bracket})[^\n]*" shown "${statement}")
      string(STRIP "${shown}" shown)
      string(REGEX REPLACE "\n.*" "" shown "${shown}")
      list(APPEND quote_problems "${source}: Quoted( and a hand-bracketed name in one statement: ${shown}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Statements run outside ProjectSql (use ProjectSql::Select, Change or Execute):\n${text}")
endif()
if(quote_problems)
  list(JOIN quote_problems "\n" text)
  string(REPLACE "<open>" "[" text "${text}")
  string(REPLACE "<close>" "]" text "${text}")
  message(FATAL_ERROR "Names quoted by hand or statements kept outside their errors:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources run their statements through ProjectSql")
