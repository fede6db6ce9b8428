# The desktop game as installed: the program, its content beside it (share/vantrel/content,
# where app/GameContent.cpp looks first), a desktop entry and its icon in the usual places.
# `cpack -G DEB` in the build folder makes the Debian package of the same.
include(GNUInstallDirs)
install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vantrel/content)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vantrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/vantrel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vantrel.png)
endforeach()

set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "Vantrel")
set(CPACK_PACKAGE_CONTACT "Vantrel <vantrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D puzzle game: walk the tiles, push the blocks, reach the boat")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY vantrel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (SDL2, GLES through libglvnd, the C++ runtime), as
# dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The package, built, unpacked into a temporary root and started (tests/packaging).
enable_testing()
add_test(NAME deb-package-installs-and-starts
         COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/deb-install-test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(deb-package-installs-and-starts PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
