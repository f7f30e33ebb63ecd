# Installed like a Linux game: the three programs in bin/, the asset pack in share/zelvoria (where
# the programs look for it, relative to themselves), a menu entry and the icon; CPack makes a .deb.
# zelvoria-server installs itself (server/, component "server", for a server machine alone).
install(TARGETS zelvoria zelvoria-sim RUNTIME DESTINATION bin)
# The runner's SDL backend, which it opens from ../lib/zelvoria when it first draws.
if(TARGET zelvoria_sdl_module)
  install(TARGETS zelvoria_sdl_module LIBRARY DESTINATION lib/zelvoria)
endif()
install(DIRECTORY "${ZELVORIA_ASSET_DIR}/" DESTINATION share/zelvoria)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/zelvoria.desktop" DESTINATION share/applications)

if(ZELVORIA_PYTHON)
  file(GLOB icon_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/pictures/*.py")
  set(icon "${CMAKE_BINARY_DIR}/zelvoria.png")
  add_custom_command(OUTPUT "${icon}"
    COMMAND "${ZELVORIA_PYTHON}" "${CMAKE_SOURCE_DIR}/assets/icon.py" "${icon}" 256
    DEPENDS "${CMAKE_SOURCE_DIR}/assets/icon.py" ${icon_sources}
    COMMENT "Drawing the desktop icon"
    VERBATIM)
  add_custom_target(desktop_icon ALL DEPENDS "${icon}")
  install(FILES "${icon}" DESTINATION share/icons/hicolor/256x256/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvoria)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Zelvoria developers <zelvoria@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs and the runner's module link (SDL2 and its mixer and ttf, libpng,
# libjpeg, SQLite, ...) are read off the binaries; libcurl and the fonts are named since they are
# opened by name, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, fonts-ipafont-gothic, fonts-dejavu-core")
include(CPack)
