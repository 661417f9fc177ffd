# Read by ctest: registers one test per GoogleTest suite of a test program
# (name.Suite, run with --gtest_filter=Suite.*) instead of one per case.
# The sanitizer run uses it: a sanitized process takes a good part of a
# second to start, which one process per case pays several thousand times.
# Each suite gets the time its cases would have had one by one; the larger
# suites start first.
#
# Set before including: PROGRAM, PREFIX, WORKDIR, CASE_TIMEOUT.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  add_test("${PREFIX}NOT_LISTED" "${PROGRAM}" --gtest_list_tests)
  return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()

foreach(suite IN LISTS suites)
  if(cases_${suite} EQUAL 0)
    continue()
  endif()
  math(EXPR timeout "${CASE_TIMEOUT} * ${cases_${suite}}")
  add_test("${PREFIX}${suite}" "${PROGRAM}" "--gtest_filter=${suite}.*")
  set_tests_properties("${PREFIX}${suite}" PROPERTIES
    WORKING_DIRECTORY "${WORKDIR}" TIMEOUT ${timeout} COST ${cases_${suite}})
  # When a web view that has loaded a page goes away, Qt WebEngine's own code
  # (Chromium's, in Debian's build) frees one of its objects with another size
  # than it was made with: AddressSanitizer's new-delete-type-mismatch, which
  # no suppression can limit to a library. The two suites that load a page
  # into a view and destroy it (outside.WebPageBrowserTest, two cases, and
  # e2e.Backends/WindowShape, whose walk over every page shows the Launch URL
  # page) run with that check off, the run's other options kept; every other
  # suite keeps it.
  if(((PREFIX STREQUAL "outside." AND suite STREQUAL "WebPageBrowserTest") OR
      (PREFIX STREQUAL "e2e." AND suite STREQUAL "Backends/WindowShape")) AND DEFINED ENV{ASAN_OPTIONS})
    set_tests_properties("${PREFIX}${suite}" PROPERTIES
      ENVIRONMENT "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:new_delete_type_mismatch=0")
  endif()
endforeach()
