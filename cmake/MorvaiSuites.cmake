# morvai_discover_suites(target PREFIX p LABEL l EXCLUDE filter TIMEOUT s ENVIRONMENT vars...
#                        FAIL_REGEX r): registers each test suite of a GoogleTest program as one
# CTest test that runs the suite's tests in one process. A process per test cost more than most
# tests themselves: each start loads the program's 180 shared libraries (and, under the address
# sanitizer, maps its shadow memory and scans for leaks at the end), which made the test runs
# mostly start-up. Suites keep their tests' shared fixtures and state apart from other suites.
# The suites are listed after each build (like gtest_discover_tests), so a new suite needs no
# reconfiguration. A suite passes when the program reports its tests passed (some may have
# skipped), is skipped when all of them skipped (the test main's exit code 77), and fails when one
# failed or when it ends early without the report, even with exit code 0.
function(morvai_discover_suites target)
  cmake_parse_arguments(ARG "" "PREFIX;LABEL;EXCLUDE;TIMEOUT;FAIL_REGEX" "ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites)
  # The settings travel to the listing script in a file: lists and regular expressions would not
  # survive a command line.
  file(WRITE ${base}_args.cmake
    "set(prefix [==[${ARG_PREFIX}]==])\n"
    "set(label [==[${ARG_LABEL}]==])\n"
    "set(exclude [==[${ARG_EXCLUDE}]==])\n"
    "set(timeout [==[${ARG_TIMEOUT}]==])\n"
    "set(environment [==[${ARG_ENVIRONMENT}]==])\n"
    "set(fail_regex [==[${ARG_FAIL_REGEX}]==])\n"
    "set(working_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D executable=$<TARGET_FILE:${target}> -D args=${base}_args.cmake
            -D out=${base}_tests.cmake -P ${CMAKE_SOURCE_DIR}/cmake/MorvaiSuiteList.cmake
    BYPRODUCTS ${base}_tests.cmake
    VERBATIM)
  file(WRITE ${base}_include.cmake
    "if(EXISTS [==[${base}_tests.cmake]==])\n"
    "  include([==[${base}_tests.cmake]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
