# Writes the CTest tests of a GoogleTest program, one per test suite (see MorvaiSuites.cmake).
# Run as: cmake -D executable=... -D args=... -D out=... -P MorvaiSuiteList.cmake
include(${args})
set(list_filter "*")
if(exclude)
  set(list_filter "*-${exclude}")
endif()
execute_process(COMMAND ${executable} --gtest_list_tests "--gtest_filter=${list_filter}"
  WORKING_DIRECTORY ${working_directory}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${executable} failed (${status}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suites start at the line's beginning ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."),
  # their tests are indented.
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${prefix}${suite}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_directory}]==]"
      " ENVIRONMENT [==[${environment}]==] TIMEOUT ${timeout} LABELS [==[${label}]==]"
      " PASS_REGULAR_EXPRESSION [==[\\[  PASSED  \\] [0-9]+ tests?\\.]==]"
      " SKIP_RETURN_CODE 77"
      " FAIL_REGULAR_EXPRESSION [==[${fail_regex}|\\[  FAILED  \\]]==])\n")
  endif()
endforeach()
file(WRITE ${out} "${content}")
