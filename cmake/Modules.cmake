# vornacle_sources(OUT DIR): the .cpp files of DIR for this platform. Files ending in _posix.cpp (or
# _posix_test.cpp) build only on POSIX systems, files ending in _win32.cpp (_win32_test.cpp) only on
# Windows.
function(vornacle_sources out dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32(_test)?\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# vornacle_module(NAME DEPS...): a static library from the .cpp files of the current folder.
function(vornacle_module name)
  vornacle_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(vornacle_${name} STATIC ${sources})
  add_library(vornacle::${name} ALIAS vornacle_${name})
  # Headers are included by module: #include "scanner/scan.h".
  target_include_directories(vornacle_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vornacle_${name} PUBLIC ${ARGN})
  vornacle_warnings(vornacle_${name})
endfunction()

# vornacle_test_environment(OUT [FAST_UNWIND] VARIABLE=VALUE...): the environment a test runs in, the
# given variables and, in the sanitizer build, the leak suppressions of tests/sanitizer/lsan.supp (leaks
# inside system libraries that are not ours to fix, see the file) with the slow unwinder, so that frames
# inside libraries built without frame pointers can be matched at all. FAST_UNWIND keeps the fast one
# for the tests on a display, which allocate so much through Qt and Mesa that the slow one would take
# minutes; the leaks they meet are matched by module.
function(vornacle_test_environment out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "FAST_UNWIND" "" "")
  set(environment ${arg_UNPARSED_ARGUMENTS})
  if(VORNACLE_SANITIZE)
    set(leak_options "suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp")
    if(NOT arg_FAST_UNWIND)
      string(APPEND leak_options ":fast_unwind_on_malloc=0")
    endif()
    list(APPEND environment "LSAN_OPTIONS=${leak_options}")
  endif()
  set(${out} ${environment} PARENT_SCOPE)
endfunction()

# vornacle_test(NAME LABEL LIBS...): one GoogleTest executable from the *_test.cpp files of the current
# folder, registered with CTest under LABEL (unit, e2e, window).
function(vornacle_test name label)
  vornacle_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} vornacle_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  vornacle_warnings(${name})
  set(properties LABELS ${label})
  vornacle_test_environment(environment)
  if(environment)
    list(APPEND properties ENVIRONMENT ${environment})
  endif()
  if(CMAKE_CROSSCOMPILING)
    # The Windows programs are listed when ctest runs them, not while building, so that the build
    # needs no Wine prefix; tools/test-windows runs them itself.
    gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  else()
    gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
