# The page's files, in ${CMAKE_BINARY_DIR}/web: index.html and its script, the game's
# WebAssembly module, the content packed for the web (fonts cut to the characters the game
# shows, the music as Ogg Vorbis), the web app manifest, its icon and the service worker.
# Any static web host serves the folder as it is.
set(VANTREL_WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(VANTREL_WEB_CONTENT ${CMAKE_BINARY_DIR}/web-content)

file(GLOB_RECURSE VANTREL_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
add_custom_command(
  OUTPUT ${VANTREL_WEB_CONTENT}/.packed
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-content.sh ${CMAKE_SOURCE_DIR} ${VANTREL_WEB_CONTENT}
  DEPENDS ${VANTREL_CONTENT_FILES} ${CMAKE_SOURCE_DIR}/scripts/web-content.sh
  COMMENT "Packing the content for the web")
add_custom_target(vantrel_web_content DEPENDS ${VANTREL_WEB_CONTENT}/.packed)

file(GLOB VANTREL_PAGE_HOOKS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
target_sources(vantrel PRIVATE ${VANTREL_PAGE_HOOKS})
set_target_properties(vantrel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTREL_WEB_OUT} SUFFIX ".js")
add_dependencies(vantrel vantrel_web_content)
target_link_options(vantrel PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']"
  --pre-js ${CMAKE_SOURCE_DIR}/engine/platform/web/storage.js
  --preload-file ${VANTREL_WEB_CONTENT}@/content)
set_property(TARGET vantrel APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/engine/platform/web/storage.js ${VANTREL_WEB_CONTENT}/.packed)
# The link writes the module and the packed content beside vantrel.js; naming them lets the
# build (and the README check) know where they come from.
add_custom_command(TARGET vantrel POST_BUILD COMMAND ${CMAKE_COMMAND} -E true
  BYPRODUCTS ${VANTREL_WEB_OUT}/vantrel.wasm ${VANTREL_WEB_OUT}/vantrel.data)

file(GLOB VANTREL_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_command(
  OUTPUT ${VANTREL_WEB_OUT}/page.js ${VANTREL_WEB_OUT}/sw.js ${VANTREL_WEB_OUT}/index.html
         ${VANTREL_WEB_OUT}/manifest.webmanifest ${VANTREL_WEB_OUT}/icons/vantrel-256.png
         ${VANTREL_WEB_OUT}/icons/vantrel-512.png
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-page.sh ${CMAKE_SOURCE_DIR} ${VANTREL_WEB_OUT}
  DEPENDS vantrel ${VANTREL_PAGE_FILES} ${CMAKE_SOURCE_DIR}/scripts/web-page.sh
          ${CMAKE_SOURCE_DIR}/packaging/icons/256x256/vantrel.png ${CMAKE_SOURCE_DIR}/packaging/icons/512x512/vantrel.png
  COMMENT "Writing the page and its service worker")
add_custom_target(vantrel_web_page ALL DEPENDS ${VANTREL_WEB_OUT}/page.js ${VANTREL_WEB_OUT}/sw.js)
