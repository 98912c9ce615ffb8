# SPDX-License-Identifier: MIT
# The project's CMake helpers: the programs (native, Node command and page module from one
# call), the unit tests, the fuzz targets and the configure report. Included once, from
# the top CMakeLists.txt, before any folder that uses them.

# The driver files binomap loads, by name: written next to the programs, installed, and
# copied beside the page, which is told them (drivers.js).
set(RETROPC_DRIVER_NAMES CGA EGAVGA HERC PC3270)

# ---------------------------------------------------------------- the configure report

# One line per optional part: built, or why not and which Debian package brings it.
function(retropc_report_part part built why_not)
  if(built)
    message(STATUS "retropc: ${part}: built")
  else()
    message(STATUS "retropc: ${part}: not built (${why_not})")
  endif()
endfunction()

# ---------------------------------------------------------------- programs

# retropc_program(NAME SOURCES file... [LIBRARIES lib...] [NOT_ASYNC name...])
# The program NAME from its SOURCES and LIBRARIES, its entry booting the process's machine
# (pc_boot): natively an executable in the program folder, installed; in the WebAssembly
# build a Node command there and a module for the page, each with its own host. NOT_ASYNC:
# functions of the program's libraries the page's Asyncify may leave alone (see
# RETROPC_PAGE_NOT_ASYNC), each checked to be a function of src/ at configure time.
function(retropc_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;NOT_ASYNC")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} pc_boot)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RETROPC_BIN_DIR})
  if(NOT EMSCRIPTEN)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    return()
  endif()
  retropc_node_command(${name})
  add_executable(${name}_page ${arg_SOURCES})
  target_link_libraries(${name}_page PRIVATE ${arg_LIBRARIES} pc_boot)
  retropc_page_module(${name}_page ${name} ${arg_NOT_ASYNC})
endfunction()

# The Node commands: each program's WebAssembly with the JavaScript that loads it in one
# executable file (a `#!/usr/bin/env node` script, the .wasm beside it), running headless
# as the native program does. The same flags make write_drivers a command Node can run.
# NODERAWFS: the real files and descriptors. EXIT_RUNTIME: exit() runs the atexit handlers
# (the snapshot) and sets the process's status. Compiled synchronously: the asynchronous
# path of emscripten 3.1.6 takes Node 18's fetch for a browser's and fails without
# `node --no-experimental-fetch`.
function(retropc_node_command target)
  set(host ${PROJECT_SOURCE_DIR}/src/node)
  set_target_properties(${target} PROPERTIES SUFFIX "")
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:node_host>)
  target_link_libraries(${target} PRIVATE pc_displays_node)
  target_link_options(${target} PRIVATE
    -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1
    "SHELL:--js-library ${host}/node_host.js"
    "SHELL:--extern-pre-js ${host}/shebang.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${host}/node_host.js ${host}/shebang.js)
  add_custom_command(TARGET ${target} POST_BUILD COMMAND chmod +x $<TARGET_FILE:${target}> VERBATIM)
endfunction()

# A program's module for the page: `program.js` and `program.wasm`, a factory named
# retropc_<program> that makes a fresh instance for each run. The page starts it with
# retropc_web_run (web_run.c); INVOKE_RUN=0 leaves main to that. Asyncify lets the
# program hand the page's thread back in the three calls that wait (a yield and a wait
# in browser.js, a sleep in web_host.js); only the functions that can reach them are
# instrumented.
#
# Asyncify counts every virtual call as one that may hand the thread back, which puts its
# checks all through the drawing loops. Functions that reach the display only in
# show_mode, present and restore, which never hand it back (browser.cpp), are left out:
# the machine's mode changes and its end, and those a program names after
# NOT_ASYNC. That takes part of Asyncify's cost out of ginger's steps
# (bench/page_bench.mjs). A name that names no function of src/ (a rename) stops the
# configure; one the optimiser has inlined away is only warned about by the linker; one
# that did hand the thread back would fail the page's tests. emscripten reads '#' as '&'
# in these names, which no shell then sees.
set(RETROPC_PAGE_NOT_ASYNC
  "pc::Machine::exit(int)"
  "pc::Machine::finish(int)"
  "pc::Machine::set_text_mode()"
  "pc::Machine::set_graphics_mode(pc::VideoMode)"
  "pc::Machine::show_mode()")
function(retropc_page_module target program)
  set(not_async ${RETROPC_PAGE_NOT_ASYNC} ${ARGN})
  retropc_require_functions(${not_async})
  list(JOIN not_async "," not_async)
  set(host ${PROJECT_SOURCE_DIR}/src/web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${program} SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${RETROPC_WEB_DIR})
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:web_host>)
  target_link_libraries(${target} PRIVATE pc_displays_page)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=retropc_${program} -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sASYNCIFY=1
    "-sASYNCIFY_IMPORTS=[retropc_browser_yield,retropc_browser_wait,retropc_web_sleep]"
    "-sASYNCIFY_REMOVE=[${not_async}]"
    "-sEXPORTED_FUNCTIONS=[_main,_retropc_web_run,_retropc_browser_picture_png]"
    "SHELL:--js-library ${host}/web_host.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${host}/web_host.js)
  add_dependencies(web_page ${target})
endfunction()

# Each "namespace::Class::function(types)" must be a function defined in src/: its
# definition "Class::function(" (or, for a free function of a namespace, "function(" and
# its body) with parameters of those types, names and qualifiers aside ('#' standing for
# '&'). Otherwise the configure stops, naming it. A check of the text, not of the build.
function(retropc_require_functions)
  file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/src/*.cpp)
  set(all "")
  foreach(file IN LISTS sources)
    file(READ ${file} text)
    string(APPEND all "${text}\n")
  endforeach()
  foreach(name IN LISTS ARGN)
    if(NOT name MATCHES "^(.*::)?([A-Za-z_0-9]+)::([A-Za-z_0-9~]+)\\((.*)\\)$")
      message(FATAL_ERROR "ASYNCIFY_REMOVE: '${name}' is not of the form namespace::Class::function(types)")
    endif()
    set(class ${CMAKE_MATCH_2})
    set(function ${CMAKE_MATCH_3})
    retropc_parameter_types(wanted "${CMAKE_MATCH_4}" NAMED OFF)
    string(REGEX MATCHALL "${class}::${function}\\([^)]*\\)" definitions "${all}")
    # Or a free function of the namespace `class`, defined in its namespace block.
    string(REGEX MATCHALL "[ \t\n&*]${function}\\([^)]*\\)[ \t\n]*(const[ \t\n]*)?(noexcept[ \t\n]*)?\\{" free "${all}")
    list(APPEND definitions ${free})
    set(found OFF)
    foreach(definition IN LISTS definitions)
      string(REGEX REPLACE "^[^(]*\\(([^)]*)\\).*$" "\\1" parameters "${definition}")
      retropc_parameter_types(types "${parameters}" NAMED ON)
      if(types STREQUAL wanted)
        set(found ON)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "ASYNCIFY_REMOVE names ${name}, which is no function of src/: renamed? "
                          "Name it as it is defined now (cmake/retropc.cmake, or the program's NOT_ASYNC).")
    endif()
  endforeach()
endfunction()

# The types of a parameter list, comparable: without namespaces, spaces and (when NAMED)
# each parameter's name and default; '#' read as '&'.
function(retropc_parameter_types variable parameters)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAMED" "")
  string(REPLACE "#" "&" parameters "${parameters}")
  string(REPLACE "\n" " " parameters "${parameters}")
  string(REPLACE "," ";" parameters "${parameters}")
  set(types "")
  foreach(parameter IN LISTS parameters)
    string(REGEX REPLACE "=.*" "" parameter "${parameter}")
    string(STRIP "${parameter}" parameter)
    if(arg_NAMED AND parameter MATCHES "[&* ]([A-Za-z_][A-Za-z_0-9]*)$")
      string(REGEX REPLACE "[A-Za-z_][A-Za-z_0-9]*$" "" parameter "${parameter}")
    endif()
    string(REGEX REPLACE "[A-Za-z_][A-Za-z_0-9]*::" "" parameter "${parameter}")
    string(REPLACE " " "" parameter "${parameter}")
    list(APPEND types "${parameter}")
  endforeach()
  set(${variable} "${types}" PARENT_SCOPE)
endfunction()

# ---------------------------------------------------------------- tests

# One helper for every unit-test binary: links GoogleTest and runs headless, each test
# within TIMEOUT seconds (60 unless given).
# Every gtest_discover_tests of the tests says NO_PRETTY_VALUES: a test's ctest name is its
# GoogleTest name alone, given by its suite's name generator, never the printed parameter
# (bytes and addresses that change from build to build).
function(retropc_unit_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 60)
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE gtest_main_noting_skips)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "RETROPC_DISPLAY=headless" TIMEOUT ${arg_TIMEOUT})
endfunction()

# A libFuzzer target from fuzz/NAME.cpp, linking the libraries after it.
function(retropc_fuzz_target name)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets ${name})
endfunction()
