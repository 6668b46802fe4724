# One static library per top folder: every .cpp below the folder except tests/, benchmarks/, fuzz/,
# program/ (the entry of a program that the folder builds beside its library) and sample/ (a program
# that makes sample data for a new user).
# Its GoogleTest executable is built from tests/, its benchmarks (not tests) from benchmarks/.
# The bodies of its fuzz targets (fuzz/*.cpp) form the library <name>_fuzz, which the tests link to
# replay the corpus; fuzz/tools/<tool>.cpp become <name>_fuzz_<tool> (the seed generator), and the
# libFuzzer entry points fuzz/targets/<target>.cpp become the program <name>_fuzzer with SLEDIX_FUZZ,
# run as its link <name>_fuzz_<target>.
# Test fixtures shared with the test programs of the libraries above (tests/fixtures/*.cpp, not
# their own *_test.cpp) form the library <name>_testfixtures: the library's own tests and benchmarks
# link it, and a library above names it in TEST_LIBS instead of copying the fixture.
#
#   sledix_library(NAME baselib
#                  PUBLIC_LIBS ...        libraries the headers expose
#                  PRIVATE_LIBS ...       libraries only the sources use
#                  TEST_LIBS ...          extra libraries of the tests
#                  PRECOMPILE_HEADERS ... outside headers that nearly every unit of the folder
#                                         includes anyway, precompiled once per target
#                  TEST_FILTER expr       GoogleTest filter of the cases CTest lists one by one
#                  DISPLAY_TESTS expr     the cases that show windows on the X display: each asks
#                                         CTest for one display of the resource "displays", so
#                                         that their windows, screen pictures and simulated input
#                                         never meet those of another case (see CMakeLists.txt);
#                                         those named "...OnEachDisplay", which try a frame on
#                                         displays up to 1920 x 1080, show it on the display's
#                                         larger second screen (SLEDIX_WIDE_SCREEN_TESTS)
#                  WINDOW_MANAGER_TESTS expr  display cases that start the real programs: CTest runs
#                                         them once more, named ".../UnderAWindowManager", with the
#                                         window manager SLEDIX_TEST_WINDOW_MANAGER, which their
#                                         fixture starts on the case's display
#                  WHOLE_SUITES ...)      suites (not on the display) that CTest runs as one
#                                         process each, so that what their suite set-up makes
#                                         once (a whole sample) is made once, not per case

# SLEDIX_FUZZ adds the coverage that libFuzzer needs to a sanitizer build (SLEDIX_SANITIZE) with
# clang and builds the libFuzzer entry points; scripts/fuzz.sh configures it and runs them.
option(SLEDIX_FUZZ "Build the libFuzzer targets (clang, with SLEDIX_SANITIZE)" OFF)
if(SLEDIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT SLEDIX_SANITIZE)
    message(FATAL_ERROR "SLEDIX_FUZZ needs clang and SLEDIX_SANITIZE: configure with "
                        "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSLEDIX_SANITIZE=ON")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The test programs' own sources are compiled for build time: the code they check is compiled as
# the libraries are, so their own code needs no optimisation (a fifth of their compile time), and
# line tables are enough for a failing case's backtrace. Set it to "-O0;-g" for a test program
# that a debugger steps through variable by variable.
set(SLEDIX_TEST_COMPILE_OPTIONS "-O0;-g1" CACHE STRING "Compile options added to the test programs' own sources")

# Precompiled headers: most of a unit's compile time is spent parsing the same outside headers (the
# standard library, Boost, wxWidgets, GoogleTest, cairo), so the library (with its test fixtures and
# fuzz bodies) and its test program each parse them once, into a precompiled header. The
# lists name only outside headers that nearly all of the folder's units include anyway; they hold
# no macro of their own, so a unit means the same with or without them. A header of the project
# never goes in: a change to it would rebuild the whole target. Executables of one or two units
# (benchmarks, fuzz targets and tools, programs) are compiled without, where a precompiled header
# costs more than it saves. Turn it off to check that every unit includes what it uses.
option(SLEDIX_PRECOMPILE_HEADERS "Precompile the outside headers of each library and test program" ON)
# The calculation library and those over it: the standard containers and streams and Boost's shared
# pointers and format, which the project's base headers bring into nearly every unit.
set(SLEDIX_CALCULATION_PRECOMPILE_HEADERS <algorithm> <deque> <functional> <locale> <map> <memory> <mutex>
    <optional> <set> <sstream> <string> <unordered_map> <vector> <boost/format.hpp> <boost/shared_ptr.hpp>)
# The window libraries: the core of wxWidgets that every window header brings.
set(SLEDIX_WINDOW_PRECOMPILE_HEADERS <wx/defs.h> <wx/string.h> <wx/window.h>)
# Every test program: GoogleTest, which brings most of the standard library with it.
set(SLEDIX_TEST_PRECOMPILE_HEADERS <gtest/gtest.h>)

# The test programs are compiled in batches of their own sources, each batch one unit (a unity
# build): their units are small beside the headers each parses and instantiates again, so a batch
# costs little more than one of its files. A failing case still names its own file and line. 0
# compiles each file alone, which also shows a file that leans on a neighbour's includes.
set(SLEDIX_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources compiled as one unit (0: each alone)")

# The names a test source declares at its top level (the first column: its helpers in the anonymous
# namespace, its types, constants and macros). Two sources that declare one name twice, or overloads
# that a call cannot tell apart, cannot share a unit. Operators, whose overloads for different types
# never clash, and macro calls (TEST_F) declare none. ALONE for a source that brings in the names of
# a namespace of the project (using namespace), which are not seen here.
function(sledix_top_level_names source out)
  file(READ ${source} text)
  # A list item ends at a semicolon, and an unmatched bracket (in a string or a comment) would join
  # the items after it into one: the lines stay whole without either.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REGEX MATCHALL "\n[A-Za-z_#][^\n]*" lines "\n${text}")
  set(names)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^using namespace +std")
      continue()
    elseif(line MATCHES "^using namespace")
      # The names it brings in are not seen here: such a source is compiled alone.
      set(${out} ALONE PARENT_SCOPE)
      return()
    elseif(line MATCHES "^(namespace|template|extern|#include|#if|#endif|#else|#pragma)")
      continue()
    elseif(line MATCHES "^(struct|class|union|enum|enum class|enum struct) +([A-Za-z_][A-Za-z0-9_]*)")
      set(name ${CMAKE_MATCH_2})
    elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=" OR line MATCHES "^#define +([A-Za-z_][A-Za-z0-9_]*)")
      set(name ${CMAKE_MATCH_1})
    elseif(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(")
      # The name of a function whose result type stands on the line before; not a macro call.
      if(CMAKE_MATCH_1 MATCHES "^[A-Z0-9_]+$")
        continue()
      endif()
      set(name ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[A-Za-z_][^=(]*[^A-Za-z0-9_:~]([A-Za-z_][A-Za-z0-9_]*) *(=|\\(|\\{|,|$)")
      set(name ${CMAKE_MATCH_1})
    else()
      continue()
    endif()
    if(NOT name MATCHES "^(operator|static_assert|const|constexpr)$")
      list(APPEND names ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Puts the test sources of a target into unity groups of at most SLEDIX_TEST_UNITY_BATCH_SIZE
# sources, each source into the first group that declares none of its top-level names.
function(sledix_test_unity_groups target)
  set(open_groups)
  set(group_count 0)
  foreach(source ${ARGN})
    sledix_top_level_names(${source} names)
    if(names STREQUAL "ALONE")
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    set(taken)
    foreach(name ${names})
      list(APPEND taken ${holders_${name}})
    endforeach()
    set(chosen)
    foreach(group ${open_groups})
      if(NOT group IN_LIST taken)
        set(chosen ${group})
        break()
      endif()
    endforeach()
    if(NOT chosen)
      math(EXPR group_count "${group_count} + 1")
      set(chosen ${group_count})
      list(APPEND open_groups ${chosen})
      set(size_${chosen} 0)
    endif()
    math(EXPR size_${chosen} "${size_${chosen}} + 1")
    if(size_${chosen} GREATER_EQUAL SLEDIX_TEST_UNITY_BATCH_SIZE)
      list(REMOVE_ITEM open_groups ${chosen})
    endif()
    foreach(name ${names})
      list(APPEND holders_${name} ${chosen})
    endforeach()
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${chosen})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # g++ takes a source of the group for a header and warns of every TEST_F whose fixture lies in
  # its anonymous namespace, as a header's would be.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Every test program points a window case at the display CTest gave it (see CMakeLists.txt).
set(SLEDIX_TEST_DISPLAY_SOURCE ${CMAKE_SOURCE_DIR}/baselib/tests/fixtures/testdisplay.cpp)
# The window cases that try a frame on several displays: scripts/test.sh gives each display a
# second screen of 1920 x 1080, and these cases run there (SLEDIX_TEST_SCREEN), so that each
# picture up to that size is compared; the first screen stays 1280 x 1024 for the other cases,
# whose dialogs take their sizes from the screen's.
set(SLEDIX_WIDE_SCREEN_TESTS "*.*OnEachDisplay")
# The window manager that the cases starting the real programs run under once more (a small one
# of Debian's, from scripts/setup.sh).
set(SLEDIX_TEST_WINDOW_MANAGER openbox)

function(sledix_precompile_headers target)
  if(SLEDIX_PRECOMPILE_HEADERS AND ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    # Clang stamps a precompiled header with its headers' times, which would refuse one that ccache
    # hands back; ccache needs it without.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-Xclang$<SEMICOLON>-fno-pch-timestamp>)
  endif()
endfunction()

# A library's fuzz bodies and test fixtures parse the same outside headers as the library, so g++
# takes the library's precompiled header for them: their other macros and include folders never
# touch those headers. That saves a header of about 100 MB each on disk and its compile. Clang
# refuses a precompiled header made with other command-line macros, so under clang each keeps its
# own.
function(sledix_share_precompiled_headers target library)
  get_target_property(type ${library} TYPE)
  if(SLEDIX_PRECOMPILE_HEADERS AND ARGN AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND type STREQUAL "STATIC_LIBRARY")
    target_precompile_headers(${target} REUSE_FROM ${library})
  else()
    sledix_precompile_headers(${target} ${ARGN})
  endif()
endfunction()

# The fuzz targets of a library link into one program, <name>_fuzzer: each program of a sanitized
# build carries its libraries whole (about 100 MB), and seventy-odd of them filled the disk of a
# machine that builds everything else beside them. Each target's entry point is renamed
# SledixFuzzTarget_<target>, and a link <name>_fuzz_<target> beside the program names the target
# that a run of the program takes (cmake/fuzzdispatch.cpp.in).
function(sledix_fuzzer name fuzz_library)
  set(program ${name}_fuzzer)
  set(declarations)
  set(entries)
  set(links)
  foreach(src ${ARGN})
    get_filename_component(stem ${src} NAME_WE)
    set_source_files_properties(${src} PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=SledixFuzzTarget_${stem})
    string(APPEND declarations "extern \"C\" int SledixFuzzTarget_${stem}(const std::uint8_t* data, std::size_t size);\n")
    string(APPEND entries "    {\"${name}_fuzz_${stem}\", SledixFuzzTarget_${stem}},\n")
    list(APPEND links COMMAND ${CMAKE_COMMAND} -E create_symlink ${program} ${name}_fuzz_${stem})
  endforeach()
  set(SLEDIX_FUZZ_DECLARATIONS "${declarations}")
  set(SLEDIX_FUZZ_ENTRIES "${entries}")
  set(dispatch ${CMAKE_CURRENT_BINARY_DIR}/${program}_dispatch.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/fuzzdispatch.cpp.in ${dispatch} @ONLY)
  add_executable(${program} ${ARGN} ${dispatch})
  target_link_libraries(${program} PRIVATE ${fuzz_library})
  target_link_options(${program} PRIVATE -fsanitize=fuzzer)
  add_custom_command(TARGET ${program} POST_BUILD ${links} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
endfunction()

function(sledix_library)
  cmake_parse_arguments(ARG "" "NAME;TEST_FILTER;DISPLAY_TESTS;WINDOW_MANAGER_TESTS" "PUBLIC_LIBS;PRIVATE_LIBS;TEST_LIBS;PRECOMPILE_HEADERS;WHOLE_SUITES" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^${dir}/(tests|benchmarks|fuzz|program|sample)/")
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    sledix_precompile_headers(${ARG_NAME} ${ARG_PRECOMPILE_HEADERS})
  else()
    # A library whose folder holds headers only (or nothing yet).
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_PUBLIC_LIBS} ${ARG_PRIVATE_LIBS})
  endif()

  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${dir}/fuzz/*.cpp)
  set(fuzz_library)
  if(fuzz_sources)
    set(fuzz_library ${ARG_NAME}_fuzz)
    add_library(${fuzz_library} STATIC ${fuzz_sources})
    target_link_libraries(${fuzz_library} PUBLIC ${ARG_NAME})
    sledix_share_precompiled_headers(${fuzz_library} ${ARG_NAME} ${ARG_PRECOMPILE_HEADERS})
    file(GLOB fuzz_tools CONFIGURE_DEPENDS ${dir}/fuzz/tools/*.cpp)
    foreach(src ${fuzz_tools})
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${ARG_NAME}_fuzz_${stem} ${src})
      target_link_libraries(${ARG_NAME}_fuzz_${stem} PRIVATE ${fuzz_library})
    endforeach()
    if(SLEDIX_FUZZ)
      file(GLOB fuzz_targets CONFIGURE_DEPENDS ${dir}/fuzz/targets/*.cpp)
      if(fuzz_targets)
        sledix_fuzzer(${ARG_NAME} ${fuzz_library} ${fuzz_targets})
      endif()
    endif()
  endif()

  file(GLOB fixture_sources CONFIGURE_DEPENDS ${dir}/tests/fixtures/*.cpp)
  list(FILTER fixture_sources EXCLUDE REGEX "_test\\.cpp$")
  list(REMOVE_ITEM fixture_sources ${SLEDIX_TEST_DISPLAY_SOURCE})
  set(fixture_library)
  if(fixture_sources)
    set(fixture_library ${ARG_NAME}_testfixtures)
    add_library(${fixture_library} STATIC ${fixture_sources})
    target_link_libraries(${fixture_library} PUBLIC ${ARG_NAME})
    # What the test processes share between them (a lock folder, a database cache) lies in the
    # build folder: a test leaves the temporary folder as it found it.
    target_compile_definitions(${fixture_library} PRIVATE SLEDIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
    sledix_share_precompiled_headers(${fixture_library} ${ARG_NAME} ${ARG_PRECOMPILE_HEADERS})
  endif()

  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(fixture_sources)
    list(REMOVE_ITEM test_sources ${fixture_sources})
  endif()
  list(REMOVE_ITEM test_sources ${SLEDIX_TEST_DISPLAY_SOURCE})
  if(test_sources)
    add_executable(${ARG_NAME}_tests ${test_sources} ${SLEDIX_TEST_DISPLAY_SOURCE})
    target_link_libraries(${ARG_NAME}_tests PRIVATE ${ARG_NAME} ${fixture_library} ${fuzz_library} ${ARG_TEST_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${ARG_NAME}_tests PRIVATE SLEDIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_compile_options(${ARG_NAME}_tests PRIVATE ${SLEDIX_TEST_COMPILE_OPTIONS})
    sledix_precompile_headers(${ARG_NAME}_tests ${ARG_PRECOMPILE_HEADERS} ${SLEDIX_TEST_PRECOMPILE_HEADERS})
    if(SLEDIX_TEST_UNITY_BATCH_SIZE GREATER 0)
      sledix_test_unity_groups(${ARG_NAME}_tests ${test_sources})
    endif()
    # Each test program keeps the user's files of the programs (~/Sledix3, the engine's
    # configuration folder) in a home of its own inside the build, so that two checkouts tested
    # at once, and the user's own files, never meet. A window case on a display of its own keeps
    # them in a folder of that display inside it (baselib/tests/fixtures/testdisplay.cpp).
    set(test_home ${CMAKE_CURRENT_BINARY_DIR}/testhome)
    file(MAKE_DIRECTORY ${test_home})
    set(filter)
    if(ARG_TEST_FILTER)
      set(filter TEST_FILTER ${ARG_TEST_FILTER})
    endif()
    if(ARG_DISPLAY_TESTS)
      if(ARG_TEST_FILTER)
        message(FATAL_ERROR "${ARG_NAME}: TEST_FILTER and DISPLAY_TESTS cannot be combined")
      endif()
      set(filter TEST_FILTER -${ARG_DISPLAY_TESTS}:${SLEDIX_WIDE_SCREEN_TESTS})
      gtest_discover_tests(${ARG_NAME}_tests DISCOVERY_MODE PRE_TEST
                           TEST_FILTER ${ARG_DISPLAY_TESTS}-${SLEDIX_WIDE_SCREEN_TESTS}
                           TEST_LIST ${ARG_NAME}_display_tests
                           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                           PROPERTIES TIMEOUT 600 RESOURCE_GROUPS displays:1 ENVIRONMENT "HOME=${test_home}")
      gtest_discover_tests(${ARG_NAME}_tests DISCOVERY_MODE PRE_TEST TEST_FILTER ${SLEDIX_WIDE_SCREEN_TESTS}
                           TEST_LIST ${ARG_NAME}_wide_screen_tests
                           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                           PROPERTIES TIMEOUT 600 RESOURCE_GROUPS displays:1 ENVIRONMENT "HOME=${test_home}"
                                      ENVIRONMENT_MODIFICATION "SLEDIX_TEST_SCREEN=set:1")
      if(ARG_WINDOW_MANAGER_TESTS)
        gtest_discover_tests(${ARG_NAME}_tests DISCOVERY_MODE PRE_TEST TEST_FILTER ${ARG_WINDOW_MANAGER_TESTS}
                             TEST_SUFFIX /UnderAWindowManager
                             TEST_LIST ${ARG_NAME}_window_manager_tests
                             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                             PROPERTIES TIMEOUT 600 RESOURCE_GROUPS displays:1 ENVIRONMENT "HOME=${test_home}"
                                        ENVIRONMENT_MODIFICATION
                                        "SLEDIX_TEST_WINDOW_MANAGER=set:${SLEDIX_TEST_WINDOW_MANAGER}")
      endif()
    endif()
    foreach(suite ${ARG_WHOLE_SUITES})
      if(ARG_TEST_FILTER)
        message(FATAL_ERROR "${ARG_NAME}: TEST_FILTER and WHOLE_SUITES cannot be combined")
      endif()
      if(filter)
        set(filter "${filter}:${suite}.*")
      else()
        set(filter TEST_FILTER -${suite}.*)
      endif()
      add_test(NAME ${ARG_NAME}_${suite} COMMAND ${ARG_NAME}_tests --gtest_filter=${suite}.*
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${ARG_NAME}_${suite} PROPERTIES TIMEOUT 900 ENVIRONMENT "HOME=${test_home}")
    endforeach()
    gtest_discover_tests(${ARG_NAME}_tests DISCOVERY_MODE PRE_TEST ${filter}
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES TIMEOUT 600 ENVIRONMENT "HOME=${test_home}")
  endif()

  file(GLOB benchmark_sources CONFIGURE_DEPENDS ${dir}/benchmarks/*.cpp)
  if(benchmark_sources AND benchmark_FOUND)
    foreach(src ${benchmark_sources})
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${ARG_NAME}_bench_${stem} ${src})
      target_link_libraries(${ARG_NAME}_bench_${stem} PRIVATE ${ARG_NAME} ${fixture_library} ${ARG_TEST_LIBS} benchmark::benchmark)
    endforeach()
  endif()
endfunction()

# The files every program ships (report forms, export and check templates, chart layouts) lie in
# share/ of the repository, one folder per kind. Each program finds its installed files beside its
# executable (the build tree), else in <prefix>/share/sledix (an installed tree: FindProgramDataFolder),
# so they are copied beside each program's build and installed there once; the test programs,
# which lie beside the programs, find them too.
#
#   sledix_ship_files()                   in the CMakeLists.txt of a program's folder
function(sledix_ship_files)
  file(GLOB_RECURSE shipped RELATIVE ${CMAKE_SOURCE_DIR}/share CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/share/*)
  foreach(file ${shipped})
    configure_file(${CMAKE_SOURCE_DIR}/share/${file} ${CMAKE_CURRENT_BINARY_DIR}/${file} COPYONLY)
  endforeach()
endfunction()

# The installed tree has the layout of GNUInstallDirs: the commands in <prefix>/bin, what they read
# from their program folder in <prefix>/share/sledix, which the programs find as ../share/sledix of
# their own executable.
include(GNUInstallDirs)
set(SLEDIX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/sledix)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/share/ DESTINATION ${SLEDIX_INSTALL_DATADIR})

# A file of one program's own that it reads from its program folder (its window icon, its schema
# scripts, its stylesheets): copied beside the program's build and installed in <prefix>/share/sledix,
# both under the same path inside the folder.
#
#   sledix_ship_file(program/admin.png admin.png)
function(sledix_ship_file source destination)
  configure_file(${source} ${CMAKE_CURRENT_BINARY_DIR}/${destination} COPYONLY)
  get_filename_component(folder ${destination} DIRECTORY)
  install(FILES ${source} DESTINATION ${SLEDIX_INSTALL_DATADIR}/${folder})
endfunction()

# A program installed as a command of the project's own name ("sledix-admin" for admin): the bare
# names of the build tree would clash with other packages' commands in /usr/bin. A target cannot be
# installed under another name, so its file is installed as a program, and stripped as an installed
# target would be when the installation strips (cmake --install --strip, CPACK_STRIP_FILES), and as
# Debian's packages are: without the compiler's comment and note sections either.
#
#   sledix_install_program(admin sledix-admin)
function(sledix_install_program target command)
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${command})
  if(NOT CMAKE_STRIP)
    return()
  endif()
  if(IS_ABSOLUTE ${CMAKE_INSTALL_BINDIR})
    set(installed "\$ENV{DESTDIR}${CMAKE_INSTALL_BINDIR}/${command}")
  else()
    set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${command}")
  endif()
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                    --remove-section=.note \"${installed}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endfunction()
