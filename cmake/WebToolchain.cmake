# The browser build: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake (or emcmake).
# Wraps emscripten's own toolchain file and fixes two things it gets wrong with Debian's
# packages: the emulator it sets for running test programs passes a flag node 20 rejects,
# and the compiler's JavaScript optimiser needs Debian's node modules on its path.
if(NOT DEFINED EMSCRIPTEN_ROOT_PATH)
  if(DEFINED ENV{EMSCRIPTEN})
    set(EMSCRIPTEN_ROOT_PATH "$ENV{EMSCRIPTEN}")
  else()
    set(EMSCRIPTEN_ROOT_PATH /usr/share/emscripten)
  endif()
endif()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

find_program(VANTREL_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VANTREL_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs CACHE STRING "" FORCE)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs CACHE STRING "" FORCE)
