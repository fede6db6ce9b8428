# The browser build (chosen by cmake/WebToolchain.cmake): WebAssembly on WebGL 2, with the
# platform's web/ sources in place of the sdl/ ones. Emscripten's library cache is frozen on
# Debian, so nothing comes from its ports: the headers of glm, nlohmann-json and stb are
# reached through a folder of their own (never /usr/include itself, whose glibc headers
# would shadow the toolchain's), and GoogleTest is built from Debian's sources.
set(VANTREL_PLATFORM web)
# Where the page's packed content is mounted (cmake/WebBundle.cmake). The test programs
# under node read the tree's content, as on the desktop.
set(VANTREL_CONTENT_DIR /content)

set(VANTREL_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${VANTREL_WEB_INCLUDE})
foreach(lib glm nlohmann)
  if(NOT EXISTS ${VANTREL_WEB_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${VANTREL_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

# Exceptions are off by default in emscripten (a throw would abort); the game's loaders
# catch what the JSON reader throws.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(vantrel_platform_deps INTERFACE)
target_include_directories(vantrel_platform_deps SYSTEM INTERFACE
  ${CMAKE_SOURCE_DIR}/engine/platform/web/include ${VANTREL_WEB_INCLUDE} /usr/include/stb)

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set(VANTREL_TEST_LIBS GTest::gtest_main GTest::gmock)
# Test programs run under node, on the real disk (so temporary folders and the source
# tree's content work as on the desktop), and end with main's exit code. Their code is
# compiled as the page's is; only their link skips the whole-module optimiser, which takes
# seconds to a minute a program and changes nothing a test checks.
set(VANTREL_WEB_TEST_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=64MB -O1)

# Tests that cannot hold under node, each with the reason; they run in the desktop build.
set(VANTREL_WEB_SKIPPED_TESTS
  # gtest's stderr capture swaps file descriptor 2, which emscripten's console output ignores
  LogTest.TerminalLevelHidesOnlyTheTerminalsLowerLines
  # the desktop's missing-display check; the page has its own WebGL 2 check
  DesktopPlatform.WithoutADisplayTheRunStopsAndSaysHowToRunHeadless
  # emscripten's flock() is a no-op, so a second copy cannot see the first one's lock (a
  # page's tabs hold theirs by a Web Lock, which the browser test plays)
  SaveRecoveryTest.ASecondCopyOnTheSameFolderPlaysWithoutWriting
  SaveRecoveryTest.ASecondCopyTakesOverWhenTheFirstCloses
  SaveRecoveryTest.ALockLostWhilePlayingIsTakenAgainOnlyWhenNobodyElseHasIt
  # node's raw file system reports a FIFO as a plain file (a page has no FIFOs)
  LevelCheckTest.AStageNamingAFifoIsRefusedWithoutWaitingOnIt
  FontTest.AFifoInPlaceOfTheFontIsRefusedWithoutWaitingOnIt
  AudioClipTest.AFifoInPlaceOfASoundIsRefusedWithoutWaitingOnIt)
list(JOIN VANTREL_WEB_SKIPPED_TESTS ":" VANTREL_WEB_SKIPPED)
set(VANTREL_WEB_TEST_FILTER "-${VANTREL_WEB_SKIPPED}")
