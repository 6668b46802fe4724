# One static library per top folder: every .cpp below the folder except tests/ and benchmarks/.
# Its GoogleTest executable is built from tests/, its benchmarks (not tests) from benchmarks/.
#
#   sledix_library(NAME baselib
#                  PUBLIC_LIBS ...        libraries the headers expose
#                  PRIVATE_LIBS ...       libraries only the sources use
#                  TEST_LIBS ...          extra libraries of the tests
#                  TEST_FILTER expr)      GoogleTest filter of the cases CTest lists one by one
function(sledix_library)
  cmake_parse_arguments(ARG "" "NAME;TEST_FILTER" "PUBLIC_LIBS;PRIVATE_LIBS;TEST_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^${dir}/(tests|benchmarks)/")
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  else()
    # A library whose folder holds headers only (or nothing yet).
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_PUBLIC_LIBS} ${ARG_PRIVATE_LIBS})
  endif()

  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(test_sources)
    add_executable(${ARG_NAME}_tests ${test_sources})
    target_link_libraries(${ARG_NAME}_tests PRIVATE ${ARG_NAME} ${ARG_TEST_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${ARG_NAME}_tests PRIVATE SLEDIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set(filter)
    if(ARG_TEST_FILTER)
      set(filter TEST_FILTER ${ARG_TEST_FILTER})
    endif()
    gtest_discover_tests(${ARG_NAME}_tests DISCOVERY_MODE PRE_TEST ${filter}
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES TIMEOUT 600)
  endif()

  file(GLOB benchmark_sources CONFIGURE_DEPENDS ${dir}/benchmarks/*.cpp)
  if(benchmark_sources AND benchmark_FOUND)
    foreach(src ${benchmark_sources})
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${ARG_NAME}_bench_${stem} ${src})
      target_link_libraries(${ARG_NAME}_bench_${stem} PRIVATE ${ARG_NAME} ${ARG_TEST_LIBS} benchmark::benchmark)
    endforeach()
  endif()
endfunction()
