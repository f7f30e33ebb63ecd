# SQLite for the engine and the game server. A program whose whole run is often a few
# milliseconds (the headless runner) sets its property ZELVORIA_STATIC_DEPS to take it from
# Debian's static archive instead: a shared library fewer to open, map and relocate at every
# start. Every other program keeps the shared ones. Where an archive is missing, the shared
# library serves both.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
find_library(ZELVORIA_SQLITE3_ARCHIVE NAMES libsqlite3.a HINTS ${SQLITE3_LIBRARY_DIRS})

function(zelvoria_static_dep name shared archive)
  add_library(${name} INTERFACE)
  if(archive)
    set(wants_static "$<BOOL:$<TARGET_PROPERTY:ZELVORIA_STATIC_DEPS>>")
    # The archive's own dependencies (SQLite's libm and libdl) come after it.
    target_link_libraries(${name} INTERFACE "$<IF:${wants_static},${archive},${shared}>"
                                            "$<${wants_static}:${ARGN}>")
  else()
    target_link_libraries(${name} INTERFACE ${shared})
  endif()
endfunction()

zelvoria_static_dep(zelvoria_sqlite3 PkgConfig::SQLITE3 "${ZELVORIA_SQLITE3_ARCHIVE}" m ${CMAKE_DL_LIBS})
