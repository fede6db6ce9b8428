# The desktop build: SDL2 for the window, events, sound and haptics, the system's GLES 3,
# and the test and benchmark libraries as Debian installs them.
set(VANTREL_PLATFORM sdl)
# A build plays the tree's content; an installed game finds its own (app/GameContent.cpp).
set(VANTREL_CONTENT_DIR ${CMAKE_SOURCE_DIR}/content)

find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)

add_library(vantrel_platform_deps INTERFACE)
target_include_directories(vantrel_platform_deps INTERFACE /usr/include/stb)
target_link_libraries(vantrel_platform_deps INTERFACE
  PkgConfig::SDL2 PkgConfig::GLES nlohmann_json::nlohmann_json Threads::Threads)

set(VANTREL_TEST_LIBS GTest::gtest_main GTest::gmock)
