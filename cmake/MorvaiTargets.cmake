# Helpers shared by every CMakeLists of the project.

function(morvai_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-multichar -Werror)
    if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12 AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # GCC 12 reports overlapping copies inside std::string's operator+, overflows inside
      # std::vector's insert and reads past bounds in std::string compares that cannot happen
      # (known false positives of that release, from inside the standard library): they are off
      # there, so that a build shows only what is worth reading.
      target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow
        -Wno-stringop-overread -Wno-array-bounds)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-multichar -Wno-four-char-constants)
  endif()
endfunction()

# Line tables are what stack traces, sanitizer reports and the crash reports' source lines need;
# full debugging information doubles the cost of every compile and multiplies the size of the
# trees. MORVAI_FULL_DEBUG_INFO brings it back for a debugging session.
option(MORVAI_FULL_DEBUG_INFO "Full debugging information instead of line tables" OFF)
if(NOT MORVAI_FULL_DEBUG_INFO)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gline-tables-only>)
  else()
    add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  endif()
endif()

if(MORVAI_SANITIZE)
  # Optimised a little: unoptimised, the container and pixel loops of the test world's writers
  # and of the drawing code run twenty times slower under the sanitizers than in the normal tree.
  add_compile_options(-O1)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(MORVAI_SANITIZE=1)
endif()
if(MORVAI_TSAN)
  # The memory manager stays in: this build runs the shipped allocator under the detector.
  # Optimised a little, as the detector's makers advise: a quarter less to compile than -O2.
  add_compile_options(-O1 -fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(MORVAI_TSAN=1)
endif()
if(MORVAI_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(MORVAI_SANITIZE=1 MORVAI_FUZZ=1)
endif()
# The code that tests the client (test programs, their helpers, the test world's tools) keeps the
# address checks but goes without the undefined-behaviour checks, which made its compile half as
# long again; the client's own code keeps both.
function(morvai_test_side_code target)
  if(MORVAI_SANITIZE OR MORVAI_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()
# The fuzzer's coverage feedback is needed only in the code it explores: the client's libraries
# and the fuzz targets. The tests, their helpers and the tools of that tree go without it, which
# takes a third off their compile and spares the tests the counters.
function(morvai_fuzz_coverage target)
  if(MORVAI_FUZZ)
    # The standard library's own code is run, checked by the sanitizers, but not traced.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
                           -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage-ignore.txt)
  endif()
endfunction()

# Linking is a good part of the build (every test program, driver, fuzz target and benchmark
# links the whole client): lld does it in a third of the time of the default linker, where it is
# installed (tools/install-deps.sh installs it).
option(MORVAI_LLD "Link with lld where it is installed" ON)
if(MORVAI_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld MORVAI_HAVE_LLD)
  if(MORVAI_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Each library and each test program (tests/CMakeLists.txt) compiles its files in batches of
# eight: the standard and project headers are parsed once per batch instead of once per file,
# which is most of what a file costs. Names in a file's unnamed namespace must therefore differ
# from those of the other files of its folder.
option(MORVAI_UNITY "Compile the libraries' and test programs' files in batches" ON)
function(morvai_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# morvai_library(name "dir1;dir2" deps...): a static library of every .cpp in the folders.
function(morvai_library name dirs)
  set(srcs)
  foreach(dir IN LISTS dirs)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  morvai_fuzz_coverage(${name})
  if(MORVAI_UNITY)
    morvai_unity(${name})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  morvai_warnings(${name})
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

function(morvai_generate_version)
  string(REPLACE "." ";" parts "${MORVAI_PRODUCT_VERSION}")
  list(LENGTH parts n)
  if(NOT n EQUAL 4)
    message(FATAL_ERROR "MORVAI_PRODUCT_VERSION must have four parts: ${MORVAI_PRODUCT_VERSION}")
  endif()
  list(GET parts 0 MORVAI_V0)
  list(GET parts 1 MORVAI_V1)
  list(GET parts 2 MORVAI_V2)
  list(GET parts 3 MORVAI_V3)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/ProductVersion.h.in ${CMAKE_BINARY_DIR}/generated/ProductVersion.h @ONLY)
endfunction()
