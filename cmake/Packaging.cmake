# Installing the game (cmake --install) and its Debian package (cpack -G DEB).
# The layout is the GNU one under the prefix: bin/vantrel, share/vantrel/ (the content
# folder: game.json, levels, fonts, sounds), share/applications/vantrel.desktop and the icon
# in share/icons/hicolor. The game finds its content from its own place, so the prefix can
# be anything (/usr from the package, ~/.local, a test's temporary folder).
# A browser build ships as a web bundle instead.
if(EMSCRIPTEN)
  return()
endif()
include(GNUInstallDirs)

set(VANTREL_CONTENT_DESTINATION ${CMAKE_INSTALL_DATADIR}/vantrel)

# The way from the installed binary to the content, baked into the game.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${VANTREL_CONTENT_DESTINATION}")
  file(RELATIVE_PATH VANTREL_INSTALLED_CONTENT "${CMAKE_INSTALL_FULL_BINDIR}"
       "${CMAKE_INSTALL_FULL_DATADIR}/vantrel")
else()
  file(RELATIVE_PATH VANTREL_INSTALLED_CONTENT "/prefix/${CMAKE_INSTALL_BINDIR}"
       "/prefix/${VANTREL_CONTENT_DESTINATION}")
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/GameContent.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS VANTREL_INSTALLED_CONTENT="${VANTREL_INSTALLED_CONTENT}")

install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${VANTREL_CONTENT_DESTINATION})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vantrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/vantrel.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/vantrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantrel")
set(CPACK_PACKAGE_CONTACT "Vantrel developers <vantrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D puzzle game: walk the tiles, push the blocks, reach the boat")
set(CPACK_PACKAGE_DESCRIPTION
    "Tap the tiles to walk a character across small boards, push blocks into the gaps,\n"
    "step on switches that move, turn or open parts of the board, stay out of the\n"
    "guards' sight and reach the boat.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# SDL opens the GL libraries at run time (EGL, and GLX on X11), so no linker record names
# them: they are listed by hand. The rest comes from the binary's own needs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1")
find_program(VANTREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VANTREL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-2.0-0, libgles2, libstdc++6, libgcc-s1, libc6")
endif()
# cpack --config CPackSourceConfig.cmake: the sources alone, without builds or git.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/\\.git$" "/build[^/]*/" "/node_modules/" "__pycache__")
include(CPack)

# The package and the installed tree, each built and started headless by tests/packaging.
add_test(NAME package-install
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/installed.sh install ${CMAKE_BINARY_DIR})
add_test(NAME package-deb
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/installed.sh deb ${CMAKE_BINARY_DIR})
# Both install from the same build tree (its install manifest and strip steps): one at a time.
set_tests_properties(package-install package-deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                     RESOURCE_LOCK vantrel-install-tree)
