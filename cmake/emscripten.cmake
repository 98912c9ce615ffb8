# SPDX-License-Identifier: MIT
# Toolchain for the WebAssembly build: Debian's emscripten, with the two things its
# packaging leaves to the user done here, so that `cmake --preset wasm` needs nothing set.
# - emcc runs JavaScript tools of its own (acorn-optimizer.js) under the machine's Node,
#   which finds Debian's node-acorn only when NODE_PATH names the folder Debian's node-*
#   packages install into. It is set for configuring (try_compile runs here) and, through
#   a launcher, for every link; compiling alone runs no JavaScript.
# - Executables built here run under Node (write_drivers writes the driver files that way).

find_program(RETROPC_EMCC emcc REQUIRED)
get_filename_component(retropc_emcc_real "${RETROPC_EMCC}" REALPATH)
get_filename_component(retropc_emscripten_root "${retropc_emcc_real}" DIRECTORY)
find_file(RETROPC_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
          PATHS "${retropc_emscripten_root}/cmake/Modules/Platform" /usr/share/emscripten/cmake/Modules/Platform
          NO_DEFAULT_PATH REQUIRED)

find_path(RETROPC_NODE_MODULES acorn/package.json
          PATHS /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules /usr/local/lib/node_modules
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT RETROPC_NODE_MODULES)
  message(FATAL_ERROR "emscripten needs the acorn module for Node; on Debian: apt-get install node-acorn")
endif()
set(ENV{NODE_PATH} "${RETROPC_NODE_MODULES}")

find_program(RETROPC_NODE NAMES node nodejs REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR "${RETROPC_NODE}" CACHE FILEPATH "Runs the WebAssembly build's executables")

include("${RETROPC_EMSCRIPTEN_TOOLCHAIN}")

set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${RETROPC_NODE_MODULES}")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${RETROPC_NODE_MODULES}")
