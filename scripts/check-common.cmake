# What the source checks of the test run (check-sql, check-widget-sql,
# check-errors, check-layers, check-loops) share: reading a source as a list
# of lines, showing one of those lines in a problem report, the names a
# source gives a type, and what an item reaches through the lists it names.

# One list item per line of text: semicolons and brackets, which CMake lists
# read, are stood in for first.
function(check_source_lines text out)
  string(REPLACE ";" "<semicolon>" lines "${text}")
  string(REPLACE "[" "<open>" lines "${lines}")
  string(REPLACE "]" "<close>" lines "${lines}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# A line of check_source_lines as the source spells it, for a report.
function(check_shown_line line out)
  string(STRIP "${line}" shown)
  string(REPLACE "<semicolon>" "" shown "${shown}")
  string(REPLACE "<open>" "[" shown "${shown}")
  string(REPLACE "<close>" "]" shown "${shown}")
  set(${out} "${shown}" PARENT_SCOPE)
endfunction()

# The name in each match of `pattern` in text, left once `strip` is taken
# out of the match; each name once.
function(check_matched_names text pattern strip out)
  string(REGEX MATCHALL "${pattern}" matches "${text}")
  set(names "")
  foreach(match ${matches})
    string(REGEX REPLACE "${strip}" "" name "${match}")
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The names text declares of a type ("QSqlQuery q", "ProjectSql &sql"), each once.
function(check_declared_names text type out)
  check_matched_names("${text}" "${type}([ \t]+|[ \t]*[&*][ \t]*)[A-Za-z_][A-Za-z0-9_]*"
                      "^${type}[ \t]*[&*]?[ \t]*" names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The sources under src/ and tools/ of SOURCE_DIR, as paths from it, whose
# text matches pattern, but for those listed in allowed.
function(check_sources_matching allowed pattern out)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
    "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
  set(found "")
  foreach(source ${sources})
    if(source IN_LIST allowed)
      continue()
    endif()
    file(READ "${SOURCE_DIR}/${source}" text)
    if(text MATCHES "${pattern}")
      list(APPEND found "${source}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The lines of text (as check_source_lines gives them) that match pattern,
# comment lines left out.
function(check_code_lines text pattern out)
  check_source_lines("${text}" lines)
  list(FILTER lines INCLUDE REGEX "${pattern}")
  list(FILTER lines EXCLUDE REGEX "^[ \t]*//")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# What `from` reaches through the lists named <prefix><item> (a layer's DEPS,
# a class's includes), followed through: `from` first, each item once.
function(check_reached from prefix out)
  set(reach "")
  set(todo ${from})
  while(todo)
    list(POP_FRONT todo next)
    if(NOT next IN_LIST reach)
      list(APPEND reach ${next})
      list(APPEND todo ${${prefix}${next}})
    endif()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()
